/*
 * Checks the vector functions of OVec by evaluating Python expressions and comparing the printed
 * results. Exact results are compared as they are; those that go through trigonometry pass through
 * a rounding helper defined in the interpreter. A second test makes sure that malformed vectors
 * and missing arguments raise.
 */
#include "pyinterface/ScriptFixture.h"

namespace {

class OVecModule : public ScriptFixture {
protected:
  void SetUp() override {
    // The helper can be defined only once the base class has started the interpreter. It takes
    // tuples and single numbers alike.
    ScriptFixture::SetUp();
    // Answers rounded to four places, -0.0 shown as 0.0.
    Run("def R(v):\n  return tuple(round(x, 4) + 0.0 for x in v) if isinstance(v, tuple) else round(v, 4) + 0.0\n");
  }
};

TEST_F(OVecModule, Results) {
  // Add works in double precision, so 1e300 doubled is 2e+300, while DProd goes through 32-bit
  // floats and turns 0.1 into 0.10000000149011612. Norm answers (0, 1, 0) for a vector of no or
  // almost no length, such as 1e-7, instead of dividing by it.
  struct Case {
    const char* expression;
    const char* answer;
  } cases[] = {
      {"OVec.Add((1, 2, 3), (4, 5, 6.5))", "(5.0, 7.0, 9.5)"},
      {"OVec.Sub([1, 2, 3], (4, 5, 6))", "(-3.0, -3.0, -3.0)"},
      {"OVec.Add((1e300, 0, 0), (1e300, 0, 0))[0]", "2e+300"},
      {"OVec.Mod((3, 4, 0))", "5.0"},
      {"OVec.Mod((0, 0, 0))", "0.0"},
      {"OVec.ModSqr((1, 2, 3))", "14.0"},
      {"OVec.Norm((0, 3, 4))", "(0.0, 0.6, 0.8)"},
      {"OVec.Norm((0, 0, 0))", "(0.0, 1.0, 0.0)"},
      {"OVec.Norm((0, 0, 1e-7))", "(0.0, 1.0, 0.0)"},
      {"OVec.Prod((1, -2, 3), 2)", "(2.0, -4.0, 6.0)"},
      {"OVec.DProd((1, 2, 3), (4, 5, 6))", "32.0"},
      {"OVec.DProd((0.1, 0, 0), (1, 0, 0))", "0.10000000149011612"},
      {"OVec.CProd((1, 0, 0), (0, 1, 0))", "(0.0, 0.0, 1.0)"},
      {"OVec.CProd((2, 3, 4), (5, 6, 7))", "(-3.0, 6.0, -3.0)"},
      {"R(OVec.Rotate3D((1, 0, 0), (0, 0, 90)))", "(0.0, 1.0, 0.0)"},
      {"R(OVec.Rotate3D((0, 0, 1), (0, 90, 0)))", "(1.0, 0.0, 0.0)"},
      {"R(OVec.Rotate3D((0, 0, 1), (90, 0, 0)))", "(0.0, -1.0, 0.0)"},
      {"R(OVec.Rotate3D((1, 0, 0), (0, 90, 90)))", "(0.0, 1.0, 0.0)"},
      {"R(OVec.Rotate3D((1, 0, 0), (90, 0, 90)))", "(0.0, 0.0, 1.0)"},
      {"R(OVec.GetAngle((1, 0, 0), (-1, 0, 0)))", "180.0"},
      {"R(OVec.GetAngle((1, 0, 0), (0, 0, 0)))", "90.0"},
      {"R(OVec.GetAngle((0, 0, 0), (0, 0, 0)))", "90.0"},
      {"R(OVec.GetAngle((1, 1, 0), (3, 0, 0)))", "45.0"},
      {"R(OVec.GetAngle((2, 0, 0), (5, 0, 0)))", "0.0"},
      {"R(OVec.GetRotAng(1, 0, 0))", "(0.0, 90.0)"},
      {"R(OVec.GetRotAng((1, 0, 0)))", "(0.0, 90.0)"},
      {"R(OVec.GetRotAng([0, -1, 0]))", "(90.0, 0.0)"},
      {"R(OVec.GetRotAng(0, 0, -1))", "(0.0, 180.0)"},
      {"R(OVec.GetRotAng(0, 0, 0))", "(0.0, 0.0)"},
      {"R(OVec.NormAng(270))", "-90.0"},
      {"R(OVec.NormAng(180))", "180.0"},
      {"R(OVec.NormAng(-180))", "180.0"},
      {"R(OVec.NormAng(181))", "-179.0"},
      {"R(OVec.NormAng(-181))", "179.0"},
      {"R(OVec.NormAng(360))", "0.0"},
      {"R(OVec.NormAng(-720.5))", "-0.5"},
  };
  // Rotate3D takes degrees and turns about z first: (1, 0, 0) with (90, 0, 90) goes to (0, 1, 0)
  // and then about x to (0, 0, 1). NormAng answers above -180 and up to 180, so -180 becomes 180
  // and 181 becomes -179. An angle with a zero vector counts as 90.
  for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.answer) << c.expression;
}

TEST_F(OVecModule, ArgumentErrors) {
  // A vector must have exactly three numbers, and GetRotAng takes either one vector or three
  // separate numbers, so two numbers fail.
  for (const char* expression :
       {"OVec.Add((1, 2), (3, 4, 5))", "OVec.Add((1, 2, 3, 4), (1, 2, 3))", "OVec.Add((1, 2, 3))", "OVec.Mod('abc')",
        "OVec.Mod(5)", "OVec.Norm(('a', 0, 0))", "OVec.Prod((1, 2, 3))", "OVec.GetRotAng(1, 2)",
        "OVec.GetRotAng((1, 2))", "OVec.NormAng('x')", "OVec.DProd((1, 2, 3), None)"})
    EXPECT_EQ(Eval(expression), "<error>") << expression;
}

} // namespace
