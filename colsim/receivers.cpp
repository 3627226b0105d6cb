// The receiver files: one record per output step, the time ITILE*DT and then
// the items of receivers 1..MR, in the fields of (250(1X,E12.6)).
#include "colsim/phases.h"
#include "textio/formatted.h"

namespace colsim {

namespace {

// Parsed once, when the program starts.
const textio::EditList kReceiverRecord("(250(1X,E12.6))");

template <class Items>
void write_record(textio::OutChannel& ch, const Store& s, std::int32_t itile, Items items) {
  textio::FormattedRecord rec(ch, kReceiverRecord);
  rec.r(static_cast<float>(itile) * s.DT);
  const std::int32_t* irec = s.IREC.data();  // IREC(1..MR)
  for (std::int32_t j = 0; j < s.MR; ++j) items(rec, irec[j]);
  rec.end();
}

}  // namespace

void write_tla(Store& s, std::int32_t itile) {
  const float* acc = s.ACC.at(0);
  write_record(s.out_a, s, itile, [acc](textio::FormattedRecord& r, std::int32_t k) { r.r(acc[k]); });
}

void write_tlv(Store& s, std::int32_t itile) {
  const float* v = s.V.at(0);
  write_record(s.out_v, s, itile, [v](textio::FormattedRecord& r, std::int32_t k) { r.r(v[k]); });
}

void write_tld(Store& s, std::int32_t itile) {
  const float* u = s.U.at(0);
  write_record(s.out_d, s, itile, [u](textio::FormattedRecord& r, std::int32_t k) { r.r(u[k]); });
}

void write_tlss(Store& s, std::int32_t itile) {
  // strain in per cent, stress in thousands of its unit
  const float* eps = s.EPS.at(0);
  const float* sig = s.SIG.at(0);
  write_record(s.out_ss, s, itile, [eps, sig](textio::FormattedRecord& r, std::int32_t k) {
    r.r(eps[k] * 100.0f).r(sig[k] * 0.001f);
  });
}

}  // namespace colsim
