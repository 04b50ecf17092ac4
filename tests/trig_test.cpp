// The renderer's sine and cosine: correctly rounded at every angle the keys
// reach and wherever else they are used, so that every build, native or
// WebAssembly, computes the same view matrices.

#include "scene/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>

#include "app/program.h"
#include "pc/keys.h"
#include "scene/state.h"
#include "scene/transform.h"

namespace {

// One row of a reference table. X is written in hexadecimal so that it names one exact double; the
// sine and cosine belong to that double and not to the angle it approximates. That is why the row
// for the double nearest pi/2 expects a cosine of 0x1.1a62633145c07p-54, about 6.1e-17, instead of
// zero.
struct Expected {
  double X, Sin, Cos;  // sin and cos rounded correctly to a double
};

// Writes a double as hexadecimal floating point, which loses no bits. Comparing these strings is
// stricter than comparing the numbers, because 0.0 and -0.0 are equal as doubles but print
// differently. A failure message then shows which last digits differ, where a short decimal form
// could print two neighbouring doubles alike.
std::string Hex(double V) {
  // The longest finite value has a sign, 0x1., thirteen hex digits and an exponent such as p-1022:
  // 24 characters and the terminator, so 40 leaves room.
  char Text[40];
  std::snprintf(Text, sizeof Text, "%a", V);
  return Text;
}

// Demands the same bits, with no tolerance, for both functions at one argument. Both sides pass
// through Hex, so the C library's own style for %a cannot cause a mismatch. EXPECT is used instead
// of ASSERT so that one bad row does not hide the rest, and the argument is printed to identify
// the row.
void ExpectExact(const Expected& E) {
  EXPECT_EQ(Hex(ExactSin(E.X)), Hex(E.Sin)) << "sin " << Hex(E.X);
  EXPECT_EQ(Hex(ExactCos(E.X)), Hex(E.Cos)) << "cos " << Hex(E.X);
}

// Every value Tetta and Phi can take: the 10-degree steps of the arrow and
// page keys from the starting view, with their wraps (computed with 300-bit
// arithmetic).
constexpr Expected kViewAngles[] = {
    {-0x1.657184ae74485p-3, -0x1.63a1a7e0b7387p-3, 0x1.f838b8c811c17p-1},
    {-0x1.657184ae743e5p-3, -0x1.63a1a7e0b72eap-3, 0x1.f838b8c811c1ep-1},
    {-0x1.c000000000000p-52, -0x1.c000000000000p-52, 0x1.0000000000000p+0},
    {-0x1.8000000000000p-53, -0x1.8000000000000p-53, 0x1.0000000000000p+0},
    {-0x1.0000000000000p-54, -0x1.0000000000000p-54, 0x1.0000000000000p+0},
    {0x0.0p+0, 0x0.0p+0, 0x1.0000000000000p+0},
    {0x1.0000000000000p-54, 0x1.0000000000000p-54, 0x1.0000000000000p+0},
    {0x1.4400000000000p-48, 0x1.4400000000000p-48, 0x1.0000000000000p+0},
    {0x1.657184ae74479p-3, 0x1.63a1a7e0b737bp-3, 0x1.f838b8c811c18p-1},
    {0x1.657184ae74481p-3, 0x1.63a1a7e0b7383p-3, 0x1.f838b8c811c18p-1},
    {0x1.657184ae74485p-3, 0x1.63a1a7e0b7387p-3, 0x1.f838b8c811c17p-1},
    {0x1.657184ae74487p-3, 0x1.63a1a7e0b7389p-3, 0x1.f838b8c811c17p-1},
    {0x1.657184ae74489p-3, 0x1.63a1a7e0b738bp-3, 0x1.f838b8c811c17p-1},
    {0x1.657184ae74529p-3, 0x1.63a1a7e0b7429p-3, 0x1.f838b8c811c10p-1},
    {0x1.657184ae74480p-2, 0x1.5e3a8748a0beep-2, 0x1.e11f642522d1dp-1},
    {0x1.657184ae74484p-2, 0x1.5e3a8748a0bf2p-2, 0x1.e11f642522d1cp-1},
    {0x1.657184ae74486p-2, 0x1.5e3a8748a0bf4p-2, 0x1.e11f642522d1cp-1},
    {0x1.657184ae74487p-2, 0x1.5e3a8748a0bf5p-2, 0x1.e11f642522d1cp-1},
    {0x1.657184ae74488p-2, 0x1.5e3a8748a0bf6p-2, 0x1.e11f642522d1bp-1},
    {0x1.657184ae744d8p-2, 0x1.5e3a8748a0c41p-2, 0x1.e11f642522d0ep-1},
    {0x1.0c152382d7362p-1, 0x1.ffffffffffffap-2, 0x1.bb67ae8584cacp-1},
    {0x1.0c152382d7364p-1, 0x1.ffffffffffffdp-2, 0x1.bb67ae8584cabp-1},
    {0x1.0c152382d7365p-1, 0x1.fffffffffffffp-2, 0x1.bb67ae8584cabp-1},
    {0x1.0c152382d7366p-1, 0x1.0000000000000p-1, 0x1.bb67ae8584caap-1},
    {0x1.0c152382d738ep-1, 0x1.0000000000023p-1, 0x1.bb67ae8584c96p-1},
    {0x1.657184ae74484p-1, 0x1.491b7523c161ap-1, 0x1.8836fa2cf503bp-1},
    {0x1.657184ae74486p-1, 0x1.491b7523c161cp-1, 0x1.8836fa2cf503ap-1},
    {0x1.657184ae74487p-1, 0x1.491b7523c161cp-1, 0x1.8836fa2cf5039p-1},
    {0x1.657184ae74488p-1, 0x1.491b7523c161dp-1, 0x1.8836fa2cf5039p-1},
    {0x1.657184ae744b0p-1, 0x1.491b7523c163cp-1, 0x1.8836fa2cf501fp-1},
    {0x1.becde5da115a6p-1, 0x1.8836fa2cf5037p-1, 0x1.491b7523c161fp-1},
    {0x1.becde5da115a8p-1, 0x1.8836fa2cf5038p-1, 0x1.491b7523c161ep-1},
    {0x1.becde5da115a9p-1, 0x1.8836fa2cf5039p-1, 0x1.491b7523c161dp-1},
    {0x1.becde5da115aap-1, 0x1.8836fa2cf503ap-1, 0x1.491b7523c161cp-1},
    {0x1.becde5da115d2p-1, 0x1.8836fa2cf5053p-1, 0x1.491b7523c15fdp-1},
    {0x1.0c152382d7364p+0, 0x1.bb67ae8584ca9p-1, 0x1.0000000000003p-1},
    {0x1.0c152382d7365p+0, 0x1.bb67ae8584caap-1, 0x1.0000000000001p-1},
    {0x1.0c152382d7366p+0, 0x1.bb67ae8584cabp-1, 0x1.ffffffffffffep-2},
    {0x1.0c152382d737ap+0, 0x1.bb67ae8584cbfp-1, 0x1.fffffffffffb9p-2},
    {0x1.38c35418a5bf5p+0, 0x1.e11f642522d1bp-1, 0x1.5e3a8748a0bfbp-2},
    {0x1.38c35418a5bf6p+0, 0x1.e11f642522d1bp-1, 0x1.5e3a8748a0bf7p-2},
    {0x1.38c35418a5bf7p+0, 0x1.e11f642522d1cp-1, 0x1.5e3a8748a0bf3p-2},
    {0x1.38c35418a5c0bp+0, 0x1.e11f642522d2ap-1, 0x1.5e3a8748a0ba8p-2},
    {0x1.657184ae74486p+0, 0x1.f838b8c811c17p-1, 0x1.63a1a7e0b7394p-3},
    {0x1.657184ae74487p+0, 0x1.f838b8c811c17p-1, 0x1.63a1a7e0b738cp-3},
    {0x1.657184ae74488p+0, 0x1.f838b8c811c18p-1, 0x1.63a1a7e0b7385p-3},
    {0x1.657184ae7449cp+0, 0x1.f838b8c811c1fp-1, 0x1.63a1a7e0b72e7p-3},
    {0x1.921fb54442d17p+0, 0x1.0000000000000p+0, 0x1.469898cc51702p-52},
    {0x1.921fb54442d18p+0, 0x1.0000000000000p+0, 0x1.1a62633145c07p-54},
    {0x1.921fb54442d19p+0, 0x1.0000000000000p+0, -0x1.72cece675d1fdp-53},
    {0x1.921fb54442d2dp+0, 0x1.0000000000000p+0, -0x1.4b9676733ae90p-48},
    {0x1.becde5da115a8p+0, 0x1.f838b8c811c18p-1, -0x1.63a1a7e0b7380p-3},
    {0x1.becde5da115a9p+0, 0x1.f838b8c811c17p-1, -0x1.63a1a7e0b7388p-3},
    {0x1.becde5da115aap+0, 0x1.f838b8c811c17p-1, -0x1.63a1a7e0b7390p-3},
    {0x1.becde5da115bep+0, 0x1.f838b8c811c10p-1, -0x1.63a1a7e0b742ep-3},
    {0x1.eb7c166fdfe39p+0, 0x1.e11f642522d1cp-1, -0x1.5e3a8748a0bf1p-2},
    {0x1.eb7c166fdfe3ap+0, 0x1.e11f642522d1cp-1, -0x1.5e3a8748a0bf5p-2},
    {0x1.eb7c166fdfe3bp+0, 0x1.e11f642522d1bp-1, -0x1.5e3a8748a0bf9p-2},
    {0x1.eb7c166fdfe4fp+0, 0x1.e11f642522d0dp-1, -0x1.5e3a8748a0c44p-2},
    {0x1.0c152382d7365p+1, 0x1.bb67ae8584cabp-1, -0x1.ffffffffffffcp-2},
    {0x1.0c152382d7366p+1, 0x1.bb67ae8584ca9p-1, -0x1.0000000000002p-1},
    {0x1.0c152382d7370p+1, 0x1.bb67ae8584c95p-1, -0x1.0000000000024p-1},
    {0x1.226c3bcdbe7adp+1, 0x1.8836fa2cf503cp-1, -0x1.491b7523c161ap-1},
    {0x1.226c3bcdbe7aep+1, 0x1.8836fa2cf5039p-1, -0x1.491b7523c161dp-1},
    {0x1.226c3bcdbe7b8p+1, 0x1.8836fa2cf501fp-1, -0x1.491b7523c163bp-1},
    {0x1.38c35418a5bf5p+1, 0x1.491b7523c1621p-1, -0x1.8836fa2cf5036p-1},
    {0x1.38c35418a5bf6p+1, 0x1.491b7523c161ep-1, -0x1.8836fa2cf5038p-1},
    {0x1.38c35418a5c00p+1, 0x1.491b7523c15ffp-1, -0x1.8836fa2cf5052p-1},
    {0x1.4f1a6c638d03dp+1, 0x1.0000000000007p-1, -0x1.bb67ae8584ca7p-1},
    {0x1.4f1a6c638d03ep+1, 0x1.0000000000003p-1, -0x1.bb67ae8584ca9p-1},
    {0x1.4f1a6c638d048p+1, 0x1.fffffffffffc1p-2, -0x1.bb67ae8584cbdp-1},
    {0x1.657184ae74485p+1, 0x1.5e3a8748a0c07p-2, -0x1.e11f642522d18p-1},
    {0x1.657184ae74486p+1, 0x1.5e3a8748a0c00p-2, -0x1.e11f642522d1ap-1},
    {0x1.657184ae74490p+1, 0x1.5e3a8748a0bb4p-2, -0x1.e11f642522d27p-1},
    {0x1.7bc89cf95b8cdp+1, 0x1.63a1a7e0b73b6p-3, -0x1.f838b8c811c15p-1},
    {0x1.7bc89cf95b8cep+1, 0x1.63a1a7e0b73a6p-3, -0x1.f838b8c811c16p-1},
    {0x1.7bc89cf95b8d8p+1, 0x1.63a1a7e0b7309p-3, -0x1.f838b8c811c1dp-1},
    {0x1.921fb54442d15p+1, 0x1.a34c4c6628b81p-50, -0x1.0000000000000p+0},
    {0x1.921fb54442d16p+1, 0x1.234c4c6628b81p-50, -0x1.0000000000000p+0},
    {0x1.921fb54442d20p+1, -0x1.ee59d9cceba40p-49, -0x1.0000000000000p+0},
    {0x1.a876cd8f2a15dp+1, -0x1.63a1a7e0b734fp-3, -0x1.f838b8c811c1ap-1},
    {0x1.a876cd8f2a15ep+1, -0x1.63a1a7e0b735fp-3, -0x1.f838b8c811c19p-1},
    {0x1.a876cd8f2a168p+1, -0x1.63a1a7e0b73fcp-3, -0x1.f838b8c811c12p-1},
    {0x1.becde5da115a5p+1, -0x1.5e3a8748a0bd6p-2, -0x1.e11f642522d21p-1},
    {0x1.becde5da115a6p+1, -0x1.5e3a8748a0bddp-2, -0x1.e11f642522d20p-1},
    {0x1.becde5da115b0p+1, -0x1.5e3a8748a0c29p-2, -0x1.e11f642522d12p-1},
    {0x1.d524fe24f89edp+1, -0x1.fffffffffffe0p-2, -0x1.bb67ae8584cb4p-1},
    {0x1.d524fe24f89eep+1, -0x1.fffffffffffe7p-2, -0x1.bb67ae8584cb2p-1},
    {0x1.d524fe24f89f8p+1, -0x1.0000000000016p-1, -0x1.bb67ae8584c9ep-1},
    {0x1.eb7c166fdfe35p+1, -0x1.491b7523c160dp-1, -0x1.8836fa2cf5046p-1},
    {0x1.eb7c166fdfe36p+1, -0x1.491b7523c1610p-1, -0x1.8836fa2cf5044p-1},
    {0x1.eb7c166fdfe40p+1, -0x1.491b7523c162fp-1, -0x1.8836fa2cf502ap-1},
    {0x1.00e9975d6393fp+2, -0x1.8836fa2cf502dp-1, -0x1.491b7523c162bp-1},
    {0x1.00e9975d63944p+2, -0x1.8836fa2cf5047p-1, -0x1.491b7523c160cp-1},
    {0x1.0c152382d7363p+2, -0x1.bb67ae8584ca0p-1, -0x1.0000000000011p-1},
    {0x1.0c152382d7368p+2, -0x1.bb67ae8584cb4p-1, -0x1.fffffffffffdep-2},
    {0x1.1740afa84ad87p+2, -0x1.e11f642522d14p-1, -0x1.5e3a8748a0c1fp-2},
    {0x1.1740afa84ad8cp+2, -0x1.e11f642522d22p-1, -0x1.5e3a8748a0bd3p-2},
    {0x1.226c3bcdbe7abp+2, -0x1.f838b8c811c13p-1, -0x1.63a1a7e0b73e7p-3},
    {0x1.226c3bcdbe7b0p+2, -0x1.f838b8c811c1ap-1, -0x1.63a1a7e0b734ap-3},
    {0x1.2d97c7f3321cfp+2, -0x1.0000000000000p+0, -0x1.9a79394c9e8a1p-49},
    {0x1.2d97c7f3321d4p+2, -0x1.0000000000000p+0, 0x1.cb0d8d66c2ebfp-50},
    {0x1.38c35418a5bf3p+2, -0x1.f838b8c811c1cp-1, 0x1.63a1a7e0b731dp-3},
    {0x1.38c35418a5bf8p+2, -0x1.f838b8c811c15p-1, 0x1.63a1a7e0b73bbp-3},
    {0x1.43eee03e19617p+2, -0x1.e11f642522d26p-1, 0x1.5e3a8748a0bbep-2},
    {0x1.43eee03e1961cp+2, -0x1.e11f642522d18p-1, 0x1.5e3a8748a0c09p-2},
    {0x1.4f1a6c638d03bp+2, -0x1.bb67ae8584cbap-1, 0x1.fffffffffffcap-2},
    {0x1.4f1a6c638d040p+2, -0x1.bb67ae8584ca6p-1, 0x1.0000000000008p-1},
    {0x1.5a45f88900a5fp+2, -0x1.8836fa2cf504ep-1, 0x1.491b7523c1603p-1},
    {0x1.5a45f88900a64p+2, -0x1.8836fa2cf5035p-1, 0x1.491b7523c1622p-1},
    {0x1.657184ae74483p+2, -0x1.491b7523c1637p-1, 0x1.8836fa2cf5023p-1},
    {0x1.657184ae74488p+2, -0x1.491b7523c1619p-1, 0x1.8836fa2cf503dp-1},
    {0x1.709d10d3e7ea7p+2, -0x1.0000000000020p-1, 0x1.bb67ae8584c98p-1},
    {0x1.709d10d3e7eacp+2, -0x1.ffffffffffffap-2, 0x1.bb67ae8584cacp-1},
    {0x1.7bc89cf95b8cbp+2, -0x1.5e3a8748a0c3ep-2, 0x1.e11f642522d0ep-1},
    {0x1.7bc89cf95b8d0p+2, -0x1.5e3a8748a0bf3p-2, 0x1.e11f642522d1cp-1},
    {0x1.86f4291ecf2efp+2, -0x1.63a1a7e0b7429p-3, 0x1.f838b8c811c10p-1},
    {0x1.86f4291ecf2f4p+2, -0x1.63a1a7e0b738bp-3, 0x1.f838b8c811c17p-1},
    {0x1.921fb54442d13p+2, -0x1.51a62633145c0p-48, 0x1.0000000000000p+0},
    {0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52, 0x1.0000000000000p+0},
    {0x1.9d4b4169b6737p+2, 0x1.63a1a7e0b72dcp-3, 0x1.f838b8c811c1fp-1},
};

// Quarter turns of the figure, zeros, tiny and large arguments, and the
// doubles nearest to multiples of pi/2 below the limit, where the reduction
// cancels most.
constexpr Expected kHardPoints[] = {
    {0x1.921fb54442d18p+0, 0x1.0000000000000p+0, 0x1.1a62633145c07p-54},
    {-0x1.921fb54442d18p+0, -0x1.0000000000000p+0, 0x1.1a62633145c07p-54},
    {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1.0000000000000p+0},
    {0x1.921fb54442d18p+2, -0x1.1a62633145c07p-52, 0x1.0000000000000p+0},
    {-0x1.921fb54442d18p-1, -0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1},
    {0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997, 0x1.0000000000000p+0},
    {-0x0.0000000000001p-1022, -0x0.0000000000001p-1022, 0x1.0000000000000p+0},
    {0x1.0000000000000p-27, 0x1.0000000000000p-27, 0x1.0000000000000p+0},
    {0x1.0000000000000p+0, 0x1.aed548f090ceep-1, 0x1.14a280fb5068cp-1},
    {-0x1.0000000000000p+0, -0x1.aed548f090ceep-1, 0x1.14a280fb5068cp-1},
    {0x1.4000000000000p+3, -0x1.1689ef5f34f52p-1, -0x1.ad9ac890c6b1fp-1},
    {0x1.9000000000000p+6, -0x1.03425b78c4db8p-1, 0x1.b981dbf665fdfp-1},
    {0x1.81cd6c8b43958p+13, -0x1.687d5890974a5p-1, 0x1.6b94c3bbe24b8p-1},
    {-0x1.81cd6e9e1b08ap+16, -0x1.5a0fd0d209b99p-5, 0x1.ff8afef125a18p-1},
    {0x1.e847e00000000p+19, -0x1.f4677c48458b4p-1, 0x1.b165cde80ddd4p-3},
    {0x1.e848000000000p+19, -0x1.6664b2568d867p-2, 0x1.df9df9906d32cp-1},
    {0x1.921fb54442d18p+4, -0x1.1a62633145c07p-50, 0x1.0000000000000p+0},
    {0x1.2d97c7f3321d2p+1, 0x1.6a09e667f3bcdp-1, -0x1.6a09e667f3bccp-1},
    {0x1.6300000000000p+9, 0x1.f9bd0303f6fafp-15, 0x1.fffffff063930p-1},
    {0x1.6300000000000p+8, -0x1.f9bd0307d1de3p-16, -0x1.fffffffc18e4cp-1},
    {0x1.979c000000000p+15, -0x1.ffffffffdea62p-1, 0x1.719a47d413c35p-18},
    {0x1.9639000000000p+16, -0x1.40efdf1eb8de7p-16, 0x1.fffffffe6da77p-1},
    {0x1.39c6fd67805a7p+18, -0x1.0000000000000p+0, -0x1.988efe18ff83fp-55},
    {0x1.39c6fd67805a7p+19, 0x1.988efe18ff83fp-54, -0x1.0000000000000p+0},
    {0x1.a9adcc7f96cf0p+19, -0x1.0000000000000p+0, -0x1.d2a4f27e8c119p-52},
    {0x1.93c05c9ed3cbcp+18, 0x1.0000000000000p+0, -0x1.065d73720c4f9p-52},
    {0x1.93c05c9ed3cbcp+19, -0x1.065d73720c4f9p-51, -0x1.0000000000000p+0},
    {0x1.edb9bbd6273d1p+18, -0x1.0000000000000p+0, 0x1.1fe663539c47dp-51},
};

// This proves exactness only for the rows present. The next test shows that the rows are the
// complete set of reachable angles, so the two together cover the keys; a change to the key step,
// the wraps or the starting view calls for new rows here.
TEST(ExactTrig, RoundsCorrectlyAtEveryViewAngle) {
  for (const Expected& E : kViewAngles) ExpectExact(E);
}

// Searches outward from the starting angles, pressing each turning key on each new angle until
// nothing new appears, then compares the result with the table. Exact doubles matter: adding and
// subtracting the step along different routes rounds differently, so 30 degrees alone appears as
// five neighbouring doubles, from 0x1.0c152382d7362p-1 to 0x1.0c152382d738ep-1.
TEST(ExactTrig, ViewAngleTableHoldsEveryReachableAngle) {
  // Tetta and Phi are globals that earlier tests may have moved, and this test has no fixture, so
  // it sets up the starting view itself before reading them.
  ResetSceneState();
  InitE();
  std::set<double> Table;
  for (const Expected& E : kViewAngles) Table.insert(E.X);
  // Every angle the keys lead to from the starting view, by the program's
  // own key table: Left and Right turn Tetta, Page Up and Page Down Phi.
  std::set<double> Reached{Tetta, Phi};
  // Breadth-first search: Frontier holds the angles found in the last round and Next collects
  // those they lead to. The loop ends only because the wraps bring the angles back to doubles
  // already seen; a step that kept drifting to new values would keep it running.
  for (std::set<double> Frontier = Reached; !Frontier.empty();) {
    std::set<double> Next;
    for (const double A : Frontier) {
      for (const int Key : {kScanLeft, kScanRight, kScanPageUp, kScanPageDown}) {
        // Both angles start from A, so a value first reached by Tetta is also tried as Phi and the
        // other way round. One set can then serve for both, even if their wraps differ.
        Tetta = Phi = A;
        ApplyKey(Key);
        // Reads back only the angle that this key turns; the other one was just a starting value.
        const double B = Key == kScanLeft || Key == kScanRight ? Tetta : Phi;
        // insert reports true only for a value not yet in Reached, so each angle is expanded once.
        // Without this check the opposite keys would send the search back and forth for ever.
        if (Reached.insert(B).second) Next.insert(B);
      }
    }
    Frontier = std::move(Next);
  }
  // The key presses changed shared scene state, so it is put back for the tests that follow.
  // Reached and Table are local and keep their contents.
  ResetSceneState();
  // Equality works in both directions: it fails for a reachable angle with no row and for a row
  // that no key sequence reaches.
  EXPECT_EQ(Reached, Table);
}

// Near a multiple of pi/2 the reduction subtracts two almost equal numbers, so an error in pi
// fills the result. For 355, which is 113 * pi plus about 0.00003, some 23 leading bits cancel.
// For 0x1.93c05c9ed3cbcp+19 the sine is about 2^-51, so about 70 bits cancel, more than the 53
// that a double holds.
TEST(ExactTrig, RoundsCorrectlyAtHardPoints) {
  for (const Expected& E : kHardPoints) ExpectExact(E);
  // The sine is odd, so negative zero must keep its sign. An == comparison could not see this,
  // since it treats both zeros as equal.
  EXPECT_TRUE(std::signbit(ExactSin(-0.0)));
  EXPECT_EQ(ExactCos(-0.0), 1.0);
}

// Against glibc's 64-bit-mantissa sinl and cosl: never more than half a unit
// in the last place off, plus the reference's own error.
TEST(ExactTrig, WithinHalfAnUlpOnRandomArguments) {
  // A fixed seed repeats the same arguments on each run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937_64 Random(20240611);
  // Near spans the angles the keys can reach, roughly -0.17 to 6.46, with some margin. Far spreads
  // over the full supported range, where nearly all draws are large and the reduction has more to
  // remove.
  std::uniform_real_distribution<double> Near(-8.0, 8.0), Far(-kExactTrigLimit, kExactTrigLimit);
  for (int i = 0; i < 200000; ++i) {
    // Three draws in four are near ones: 150000 against 50000.
    const double X = i % 4 == 3 ? Far(Random) : Near(Random);
    // Widening is exact, so the reference functions see the very same argument.
    const long double X64 = X;
    for (const auto& [Got, Ref] :
         {std::pair{ExactSin(X), sinl(X64)}, std::pair{ExactCos(X), cosl(X64)}}) {
      // The spacing of doubles at the size of Ref: a value in [0.5, 1) has exponent -1, which
      // gives 2^-53. Dividing by it makes one bound fit results of every size, but it needs a
      // nonzero Ref.
      const long double Ulp = std::ldexp(1.0L, std::ilogb(static_cast<double>(Ref)) - 52);
      // Got is widened before the subtraction so that the difference keeps the reference's extra
      // bits.
      const long double Error = std::fabs(static_cast<long double>(Got) - Ref) / Ulp;
      // A correctly rounded result is at most 0.5 away. The extra 1/1024 is two units of a 64-bit
      // mantissa, which has 11 bits more than a double. A wrong choice between two doubles that
      // are almost equally near can still pass, so exact rounding rests on the tables above.
      // ASSERT stops at the first failure instead of printing up to 400000 of them.
      ASSERT_LE(Error, 0.5L + 1.0L / 1024) << Hex(X) << " gives " << Hex(Got);
    }
  }
}

}  // namespace
