// The time loop's progress report, the receiver records and the choice of
// output steps, written to files and read back byte for byte.
#include <gtest/gtest.h>

#include "colsim/phases.h"
#include "colsim/receivers.h"
#include "colsim/time_loop.h"
#include "column.h"

using colsim::Store;

namespace {

// Call open before anything is written and read after the last write: the channels buffer their
// records, so a file may lag behind its channel until that is closed.
struct TempFiles {
  harness::TempDir dir;
  void open(Store& s) { column::open_channels(s, dir); }
  // Closes every channel of s and gives the contents of one file.
  std::string read(Store& s, const char* name) {
    // Closing hands over the records still buffered; end_record by itself does so only at 64 KiB
    // or about a second after the last hand-over. As all six channels are closed here, a test may
    // then read its other files straight from dir.
    for (auto* c : {&s.console, &s.log, &s.out_a, &s.out_v, &s.out_d, &s.out_ss})
      if (c->is_open()) c->close();
    return dir.read(name);
  }
};

TEST(ReportStep, ConsoleAndLogLinesOfTheExample) {
  Store s;
  TempFiles f;
  f.open(s);
  // The log prints all eight values in this order, while the console shows just the last four, as
  // 14: 5: 7.250.
  const colsim::WallReading w{2021, 3, 9, 60, 14, 5, 7, 250};
  colsim::report_step(s, 250, 12.5f, w);
  colsim::report_step(s, 1, 0.0f, w);
  EXPECT_EQ(f.read(s, "console"),
            " CPU time:    12.50000      seconds\r\n"
            "CurreNt time: 14: 5: 7.250\r\n"
            " ITILE=         250\r\n"
            " CPU time:   0.0000000E+00  seconds\r\n"
            "CurreNt time: 14: 5: 7.250\r\n"
            " ITILE=           1\r\n");
  EXPECT_EQ(f.dir.read("log"),
            "   250      12.50 2021  3  9   60 14  5  7 250\r\n"
            "     1       0.00 2021  3  9   60 14  5  7 250\r\n");
}

// A store with nodes 0..NZ holding recognisable values and receivers irec.
void receivers(Store& s, const std::vector<std::int32_t>& irec, float dt) {
  s.DT = dt;
  s.NZ = 10;
  // Receiver nodes must lie in 0..10. Nodes a test doesn't set are expected to read zero, as node
  // 3 does in the strain and stress record below.
  for (auto* a : {&s.U, &s.V, &s.ACC, &s.EPS, &s.SIG}) a->allocate(0, 10);
  s.MR = static_cast<std::int32_t>(irec.size());
  s.IREC.allocate(1, s.MR);
  // IREC counts from 1, the vector from 0.
  for (std::int32_t j = 1; j <= s.MR; ++j) s.IREC[j] = irec[j - 1];
}

TEST(Receivers, RecordFields) {
  Store s;
  TempFiles f;
  f.open(s);
  // Node 3 is listed twice, and its fields must appear twice, in list order.
  receivers(s, {3, 7, 3}, 0.005f);
  s.V[3] = -2.5f;
  s.V[7] = 12345.67f;
  s.EPS[7] = 0.001f;  // 0.1 per cent
  s.SIG[7] = 2500.0f;
  // The time field is step times DT: 250 * 0.005 = 1.25. A negative value gives up its leading
  // zero to keep the field width, hence -.250000E+01.
  colsim::write_tlv(s, s.out_v, 250);
  // Each receiver gives strain, then stress: 0.001 prints as 0.1 per cent and 2500 as 2.5, a
  // thousandth.
  colsim::write_tlss(s, s.out_ss, 0);
  // Without receivers a record is still written, holding the time alone.
  s.MR = 0;
  colsim::write_tla(s, s.out_a, 1);
  EXPECT_EQ(f.read(s, "v"), " 0.125000E+01 -.250000E+01 0.123457E+05 -.250000E+01\r\n");
  EXPECT_EQ(f.dir.read("ss"),
            " 0.000000E+00 0.000000E+00 0.000000E+00 0.100000E+00 0.250000E+01"
            " 0.000000E+00 0.000000E+00\r\n");
  EXPECT_EQ(f.dir.read("a"), " 0.500000E-02\r\n");
}

TEST(Receivers, TwoHundredFiftyFieldsALine) {
  struct Case {
    std::int32_t mr;
    bool strain_stress;
    std::vector<std::size_t> line_fields;
  };
  // The time takes one field, so MR 249 just fills a line and MR 250 spills one field. With two
  // fields per receiver, 125 gives 251 fields, and 600 gives 1201: four full lines and one of 201.
  const Case cases[] = {{249, false, {250}}, {250, false, {250, 1}}, {125, true, {250, 1}},
                        {600, true, {}}};
  for (const auto& c : cases) {
    Store s;
    TempFiles f;
    f.open(s);
    receivers(s, std::vector<std::int32_t>(c.mr, 4), 0.01f);
    s.V[4] = 1.0f;
    s.EPS[4] = 0.01f;
    s.SIG[4] = 1000.0f;
    if (c.strain_stress) colsim::write_tlss(s, s.out_ss, 3);
    else colsim::write_tlv(s, s.out_v, 3);
    const std::string text = f.read(s, c.strain_stress ? "ss" : "v");
    std::vector<std::size_t> got;
    for (std::size_t p = 0; p < text.size();) {
      const std::size_t e = text.find("\r\n", p);
      // This must stop the test: npos + 2 wraps round to 1, and the loop would scan the text again
      // without end.
      ASSERT_NE(e, std::string::npos);
      ASSERT_EQ((e - p) % 13, 0u);
      got.push_back((e - p) / 13);
      p = e + 2;
    }
    const std::size_t fields = 1 + (c.strain_stress ? 2 : 1) * static_cast<std::size_t>(c.mr);
    std::vector<std::size_t> want;
    for (std::size_t left = fields; left > 0; left -= std::min<std::size_t>(left, 250))
      want.push_back(std::min<std::size_t>(left, 250));
    EXPECT_EQ(got, want) << "MR " << c.mr;
    if (c.mr == 125 && c.strain_stress) {
      // the last receiver's strain ends the first line, its stress stands alone
      EXPECT_EQ(text.substr(text.find("\r\n") - 13, 13), " 0.100000E+01");
      EXPECT_EQ(text.substr(text.find("\r\n") + 2), " 0.100000E+01\r\n");
    }
  }
}

// The steps whose records a run of MT1..MT2 writes, read from the time field.
std::string output_steps(std::int32_t mt1, std::int32_t mt2, std::int32_t ipas1) {
  Store s;
  TempFiles f;
  column::Job j;
  j.MZ = 10;
  j.LS = 8;
  j.DT = 1.0f;  // the time field is then the step number
  j.VEL = 0.1f;
  j.KTBO = 1;
  column::build(s, j);
  f.open(s);
  s.MT1 = mt1;
  s.MT2 = mt2;
  s.IPAS1 = ipas1;
  s.KEY_TLD = true;
  s.KEY_TLA = true;
  // With no receivers each record is its time field alone, so the displacement and acceleration
  // files must match byte for byte.
  s.MR = 0;
  colsim::time_loop(s);
  const std::string d = f.read(s, "d");
  EXPECT_EQ(d, f.dir.read("a"));
  const std::string console = f.dir.read("console");
  const std::string log = f.dir.read("log");
  std::size_t lines = 0;
  for (char ch : log) lines += ch == '\n';
  // The log gets a line for every step, whatever IPAS1 is: steps 1 to 10 give ten lines but three
  // records when IPAS1 is 3. The max covers an empty range such as 6 to 5.
  EXPECT_EQ(lines, static_cast<std::size_t>(std::max(0, mt2 - mt1 + 1)));
  EXPECT_EQ(console.empty(), mt2 < mt1);
  return d;
}

TEST(TimeLoop, RecordsOnMultiplesOfIpas1) {
  const std::string three = " 0.300000E+01\r\n 0.600000E+01\r\n 0.900000E+01\r\n";
  EXPECT_EQ(output_steps(1, 10, 3), three);
  // The sign of IPAS1 makes no difference to the steps chosen.
  EXPECT_EQ(output_steps(1, 10, -3), three);
  EXPECT_EQ(output_steps(5, 5, 5), " 0.500000E+01\r\n");
  // Step 0 counts as a multiple of 7, step 1 does not.
  EXPECT_EQ(output_steps(0, 1, 7), " 0.000000E+00\r\n");
  EXPECT_EQ(output_steps(6, 5, 1), "");
  // Steps run, but neither 1 nor 2 is a multiple of 4, so the file stays empty.
  EXPECT_EQ(output_steps(1, 2, 4), "");
}

}  // namespace
