// The receiver files: one record per output step, the time ITILE*DT and then
// the items of receivers 1..MR, in the fields of (250(1X,E12.6)).
#include "colsim/receivers.h"

#include <cmath>

#include "colsim/checks.h"
#include "textio/formatted.h"

namespace colsim {

namespace {

// Parsed once, when the program starts.
const textio::EditList kReceiverRecord("(250(1X,E12.6))");

// The items of the strain and stress file: strain in per cent, stress in
// thousands of its unit.
float strain_item(float eps) { return eps * 100.0f; }
float stress_item(float sig) { return sig * 0.001f; }

template <class Items>
void write_record(textio::OutChannel& ch, const Column& s, std::int32_t itile, Items items) {
  textio::FormattedRecord rec(ch, kReceiverRecord);
  rec.r(static_cast<float>(itile) * s.DT);
  const std::int32_t* irec = s.IREC.data();  // IREC(1..MR)
  for (std::int32_t j = 0; j < s.MR; ++j) items(rec, irec[j]);
  rec.end();
}

}  // namespace

void check_receivers(Store& s, std::int32_t itile) {
  const float* acc = s.ACC.at(0);
  const float* v = s.V.at(0);
  const float* u = s.U.at(0);
  const float* eps = s.EPS.at(0);
  const float* sig = s.SIG.at(0);
  const std::int32_t* irec = s.IREC.data();
  // First one sum per quantity over the receivers: an infinity or a NaN
  // carries through every sum, so a sum that is finite clears all its
  // values; a sum may also overflow from finite values, and only then are
  // the values looked at one by one. The strain is summed by magnitude, so
  // that the sum times 100 overflows whenever one strain times 100 does.
  float sum_acc = 0.0f, sum_v = 0.0f, sum_u = 0.0f, sum_eps = 0.0f, sum_sig = 0.0f;
  for (std::int32_t j = 0; j < s.MR; ++j) {
    const std::int32_t k = irec[j];
    sum_acc += acc[k];
    sum_v += v[k];
    sum_u += u[k];
    sum_eps += std::fabs(eps[k]);
    sum_sig += sig[k];
  }
  const bool suspect =
      (s.KEY_TLA && !std::isfinite(sum_acc)) || (s.KEY_TLV && !std::isfinite(sum_v)) ||
      (s.KEY_TLD && !std::isfinite(sum_u)) ||
      (s.KEY_TLSS && !(std::isfinite(strain_item(sum_eps)) && std::isfinite(sum_sig)));
  if (!suspect) [[likely]] return;

  // One by one: the files in the writers' order, the receivers in the
  // list's; the first value that is not finite ends the run.
  const auto check = [&s, irec, itile](bool requested, const textio::OutChannel& file,
                                        auto finite_at) {
    if (!requested) return;
    for (std::int32_t j = 0; j < s.MR; ++j)
      if (!finite_at(irec[j])) refuse_result(s, itile, file, irec[j]);
  };
  check(s.KEY_TLA, s.out_a, [acc](std::int32_t k) { return std::isfinite(acc[k]); });
  check(s.KEY_TLV, s.out_v, [v](std::int32_t k) { return std::isfinite(v[k]); });
  check(s.KEY_TLD, s.out_d, [u](std::int32_t k) { return std::isfinite(u[k]); });
  check(s.KEY_TLSS, s.out_ss, [eps, sig](std::int32_t k) {
    return std::isfinite(strain_item(eps[k])) && std::isfinite(stress_item(sig[k]));
  });
}

void write_tla(const Column& s, textio::OutChannel& out, std::int32_t itile) {
  const float* acc = s.ACC.at(0);
  write_record(out, s, itile, [acc](textio::FormattedRecord& r, std::int32_t k) { r.r(acc[k]); });
}

void write_tlv(const Column& s, textio::OutChannel& out, std::int32_t itile) {
  const float* v = s.V.at(0);
  write_record(out, s, itile, [v](textio::FormattedRecord& r, std::int32_t k) { r.r(v[k]); });
}

void write_tld(const Column& s, textio::OutChannel& out, std::int32_t itile) {
  const float* u = s.U.at(0);
  write_record(out, s, itile, [u](textio::FormattedRecord& r, std::int32_t k) { r.r(u[k]); });
}

void write_tlss(const Column& s, textio::OutChannel& out, std::int32_t itile) {
  const float* eps = s.EPS.at(0);
  const float* sig = s.SIG.at(0);
  write_record(out, s, itile, [eps, sig](textio::FormattedRecord& r, std::int32_t k) {
    r.r(strain_item(eps[k])).r(stress_item(sig[k]));
  });
}

}  // namespace colsim
