/*
 * Runs procesa_formato, which reads fields from a text in the manner of scanf with & in place of
 * %, and checks the count it returns, the values it stores and the reports it makes. Bad data
 * leads to a report and a shorter count, while a bad format ends the program. ReportCapture
 * collects the reports in a list reached through static functions, and a new capture starts with
 * that list empty.
 */
#include "ReportCapture.h"

#include "game/engine3d/util/FieldParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

TEST(FieldParser, FieldsAreSeparatedByBlanksOrByCommasTheFormatNames) {
  ReportCapture capture;
  float a = 0, b = 0, c = 0;
  EXPECT_EQ(procesa_formato("  1 2.5\t-3", "&f&f&f", &a, &b, &c), 3);
  EXPECT_FLOAT_EQ(b, 2.5f);
  EXPECT_FLOAT_EQ(c, -3.0f);
  b = 0;
  // The format names no comma, so the second field starts at ",2,3" and is refused. Parsing stops
  // there: the count is 1, and b and c keep what they held.
  EXPECT_EQ(procesa_formato("1,2,3", "&f&f&f", &a, &b, &c), 1);
  EXPECT_FLOAT_EQ(b, 0.0f);
  EXPECT_TRUE(ReportCapture::Has("N\xFAmero no v\xE1lido: ,2,3"));
  // Blanks on either side of a comma named in the format are skipped.
  EXPECT_EQ(procesa_formato("1 , 2,3", "&f,&f,&f", &a, &b, &c), 3);
  EXPECT_FLOAT_EQ(c, 3.0f);
  EXPECT_EQ(procesa_formato("", "&f", &a), 0);
  EXPECT_EQ(procesa_formato("5", "", &a), 0);
}

TEST(FieldParser, IntegerLettersCheckTheirRanges) {
  struct Case {
    const char* format;
    const char* text;
    int fields;
    // Not looked at in rows with zero fields; the -1 there only fills the place.
    int64_t stored; // read back in the letter's width
  } cases[] = {
      {"&b", "255", 1, 255},          {"&b", "300", 0, -1},        {"&b", "-1", 0, -1},
      {"&c", "-128", 1, -128},        {"&c", "128", 0, -1},        {"&s", "-32768", 1, -32768},
      {"&s", "32768", 0, -1},         {"&w", "65535", 1, 65535},   {"&w", "-5", 0, -1},
      {"&l", "-2000000000", 1, -2000000000}, {"&d", "4000000000", 1, 4000000000LL},
      {"&l", "x", 0, -1},
  };
  for (const Case& c : cases) {
    ReportCapture capture;
    uint8_t u8 = 0xAA;
    uint16_t u16 = 0xAAAA;
    uint32_t u32 = 0xAAAAAAAAu;
    const char letter = c.format[1];
    // The letter alone tells the parser how many bytes to write, so the destination must have
    // exactly that width. A &l stored through the one-byte variable would overwrite its
    // neighbours.
    void* dest = letter == 'b' || letter == 'c' ? static_cast<void*>(&u8)
                 : letter == 's' || letter == 'w' ? static_cast<void*>(&u16)
                                                  : static_cast<void*>(&u32);
    EXPECT_EQ(procesa_formato(c.text, c.format, dest), c.fields) << c.format << " " << c.text;
    // Each letter is read back with its own sign before widening. Through a signed type the &d
    // value 4000000000 would come out as -294967296.
    int64_t got = letter == 'b' ? u8
                  : letter == 'c' ? static_cast<int8_t>(u8)
                  : letter == 'w' ? u16
                  : letter == 's' ? static_cast<int16_t>(u16)
                  : letter == 'l' ? static_cast<int32_t>(u32)
                                  : static_cast<int64_t>(u32);
    if (c.fields)
      EXPECT_EQ(got, c.stored) << c.format << " " << c.text;
    else
      EXPECT_EQ(ReportCapture::Reports().size(), 1u) << c.format << " " << c.text;
  }
  ReportCapture capture;
  uint8_t byte = 7;
  EXPECT_EQ(procesa_formato("300", "&b", &byte), 0);
  // A refused number leaves the destination as it was.
  EXPECT_EQ(byte, 7);
  EXPECT_TRUE(ReportCapture::Has("N\xFAmero fuera de rango: 300  (rango v\xE1lido: 0 .. 255)"));
  EXPECT_EQ(ReportCapture::Reports()[0].severity, 0);
}

TEST(FieldParser, NamedTypesTurnIdentifiersIntoNumbers) {
  // Names are matched without regard to case, and a plain number such as "7" passes through a
  // named type unchanged. Notes count 12 to the octave with C4 at 60: Bb3 is 48 for C3, plus 11
  // for B, minus 1 for the flat, which gives 58. The x in Cx4 raises the note by one, like a
  // sharp.
  struct Case {
    const char* format;
    const char* text;
    int32_t value;
  } cases[] = {
      {"&(tipo_si_no)l", "Yes", 1},      {"&(tipo_si_no)l", "on", 1},     {"&(tipo_si_no)l", "TRUE", 1},
      {"&(tipo_si_no)l", "no", 0},       {"&(tipo_si_no)l", "SI", 1},     {"&(tipo_si_no)l", "7", 7},
      {"&(tipo_bucle)l", "global", 2},   {"&(tipo_nota)l", "C4", 60},     {"&(tipo_nota)l", "A4", 69},
      {"&(tipo_nota)l", "Bb3", 58},      {"&(tipo_nota)l", "Cx4", 61},    {"&(tipo_sample_signo)b", "SIGNED", 1},
      {"&(tipo_sample_mnst)b", "mono", 0},
  };
  for (const Case& c : cases) {
    int32_t value32 = -99;
    uint8_t value8 = 99;
    const bool byte = std::string(c.format).back() == 'b';
    EXPECT_EQ(procesa_formato(c.text, c.format, byte ? static_cast<void*>(&value8) : static_cast<void*>(&value32)), 1)
        << c.text;
    EXPECT_EQ(byte ? value8 : value32, c.value) << c.text;
  }
  int32_t value = -99;
  {
    ReportCapture capture;
    EXPECT_EQ(procesa_formato("maybe", "&(tipo_si_no)l", &value), 0);
    EXPECT_EQ(value, -99);
    EXPECT_TRUE(ReportCapture::Has("Identificador no v\xE1lido: maybe"));
  }
  // An unknown type name is a mistake in the format, not in the data, so it ends the program
  // instead of making a report.
  EXPECT_DEATH(procesa_formato("1", "&(tipo_raro)l", &value), "Tipo no v");
}

TEST(FieldParser, NoteNamesConvertDirectly) {
  struct Case {
    // C-1 is the lowest note, 12 * (-1 + 1) = 0. A letter outside A to G, a missing octave and an
    // unknown accidental are refused with -1.
    const char* note;
    const char* result; // null: refused
  } cases[] = {{"C4", "60"}, {"a4", "69"}, {"C#4", "61"}, {"Bb3", "58"}, {"C-1", "0"}, {"H2", nullptr},
               {"C", nullptr}, {"Cz4", nullptr}};
  for (const Case& c : cases) {
    char text[16] = "";
    const int r = convert_note_name(text, c.note, nullptr, sizeof(text));
    if (c.result) {
      EXPECT_EQ(r, 0) << c.note;
      EXPECT_STREQ(text, c.result) << c.note;
    } else {
      EXPECT_EQ(r, -1) << c.note;
    }
  }
}

TEST(FieldParser, TextFieldsStopAtCommasAndWidths) {
  char name[16];
  char tag[8];
  uint32_t number = 0;
  int32_t flag = -1;
  // The star takes the width from the arguments, just before the destination. The width leaves out
  // the terminator, so 15 fits name[16]. Neither the width nor the literal "Morph" adds to the
  // count, and blanks around the text are dropped.
  EXPECT_EQ(procesa_formato("Morph, 12 ,  left arm  ", "Morph,&d,&.*t", &number, 15, name), 2);
  EXPECT_EQ(number, 12u);
  EXPECT_STREQ(name, "left arm");
  EXPECT_EQ(procesa_formato("[M3D,Ship01,ETIQ:yes]", "[M3D,&.*t,ETIQ:&(tipo_si_no)l]", 7, tag, &flag), 2);
  EXPECT_STREQ(tag, "Ship01");
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(procesa_formato("abcdefgh", "&.3t", name), 1);
  EXPECT_STREQ(name, "abc");
  // Blanks inside a text field are kept; the comma ends it.
  EXPECT_EQ(procesa_formato("a b c,d", "&t", name), 1);
  EXPECT_STREQ(name, "a b c");
  // A null destination checks the field without storing it.
  EXPECT_EQ(procesa_formato("1 2", "&l&l", nullptr, &flag), 2);
  EXPECT_EQ(flag, 2);
}

TEST(FieldParser, RandomAndTruncatedTextsNeverReadOutside) {
  ReportCapture capture;
  char text[8];
  float f[4];
  uint8_t b[4];
  int32_t l;
  uint32_t d;
  double g;
  int16_t sh;
  uint16_t w;
  using Parse = int (*)(const char*, char*, float*, uint8_t*, int32_t*, uint32_t*, double*, int16_t*, uint16_t*);
  const Parse parsers[] = {
      [](const char* t, char*, float* f, uint8_t*, int32_t*, uint32_t*, double*, int16_t*, uint16_t*) {
        return procesa_formato(t, "&f&f&f", &f[0], &f[1], &f[2]);
      },
      [](const char* t, char*, float*, uint8_t* b, int32_t*, uint32_t*, double*, int16_t*, uint16_t*) {
        return procesa_formato(t, "&b&b&b&b", &b[0], &b[1], &b[2], &b[3]);
      },
      [](const char* t, char*, float*, uint8_t*, int32_t* l, uint32_t*, double*, int16_t*, uint16_t*) {
        return procesa_formato(t, "&(tipo_si_no)l", l);
      },
      [](const char* t, char* x, float*, uint8_t*, int32_t*, uint32_t* d, double*, int16_t*, uint16_t*) {
        // The width 7 leaves room for the terminator in text[8].
        return procesa_formato(t, "Morph,&d,&.*t", d, 7, x);
      },
      [](const char* t, char* x, float*, uint8_t*, int32_t* l, uint32_t*, double*, int16_t*, uint16_t*) {
        return procesa_formato(t, "[M3D,&.*t,ETIQ:&(tipo_si_no)l]", 7, x, l);
      },
      [](const char* t, char*, float*, uint8_t*, int32_t* l, uint32_t*, double*, int16_t*, uint16_t*) {
        return procesa_formato(t, "&(tipo_nota)l", l);
      },
      [](const char* t, char*, float*, uint8_t*, int32_t*, uint32_t*, double* g, int16_t* s, uint16_t* w) {
        return procesa_formato(t, "&g,&s,&w", g, s, w);
      },
      [](const char* t, char* x, float*, uint8_t* b, int32_t*, uint32_t*, double*, int16_t*, uint16_t*) {
        return procesa_formato(t, "&c &.*t", b, 7, x);
      },
  };
  const std::string alphabet = "0123456789-+.,eExX[]:&() \tabcMorphM3DETIQ;yesnoC#b";
  // A fixed seed repeats the same inputs on each run, so a failure can be reproduced.
  std::mt19937 random(1234);
  for (int round = 0; round < 3000; ++round) {
    std::string input(random() % 24, ' ');
    for (char& ch : input) ch = alphabet[random() % alphabet.size()];
    for (Parse parse : parsers) {
      for (size_t cut = 0; cut <= input.size(); cut += 5) {
        // A copy of its own puts the terminator right at the cut, so the parser meets the end of
        // the text in the middle of a field.
        const std::string part = input.substr(0, cut);
        const int n = parse(part.c_str(), text, f, b, &l, &d, &g, &sh, &w);
        EXPECT_GE(n, 0);
        // The longest format has four fields, so a larger count would mean that something else was
        // counted.
        EXPECT_LE(n, 4);
      }
    }
    // Most random texts are refused and reported, so the list is emptied each round to keep it
    // from growing.
    ReportCapture::Reports().clear();
  }
}
