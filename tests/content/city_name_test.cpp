/*
 * Maps stored location strings to the name shown. The rows require splitting on commas and
 * trimming whitespace, including tabs, newlines and no-break spaces. Empty pieces are skipped, and
 * a piece that begins with a digit is skipped (Arabic-Indic digits included) unless no other piece
 * remains. Empty or separator-only input gives an empty name.
 */
#include "content/city_name.h"

#include <gtest/gtest.h>

namespace purrcast {
namespace {

struct CityCase {
  std::string stored;
  std::string shown;
};

// Lets gtest print a failing case as its quoted stored string instead of a raw byte dump.
void PrintTo(const CityCase& c, std::ostream* out) { *out << '"' << c.stored << '"'; }

class DisplayCityNameTest : public testing::TestWithParam<CityCase> {};

// "12345, 678" keeps the first piece because every piece starts with a digit, while "SW1A 1AA"
// starts with a letter and is kept.
TEST_P(DisplayCityNameTest, ShowsTheFirstNamePiece) { EXPECT_EQ(displayCityName(GetParam().stored), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(
    Pieces, DisplayCityNameTest,
    testing::Values(CityCase{"London", "London"}, CityCase{"  London , UK", "London"},
                    CityCase{"10115, Berlin, Germany", "Berlin"},
                    CityCase{"SW1A 1AA, London", "SW1A 1AA"}, CityCase{"75001,\n Paris", "Paris"},
                    CityCase{", , Berlin", "Berlin"}, CityCase{"\t Tokyo\n", "Tokyo"},
                    CityCase{"12345, 678", "12345"}, CityCase{"", ""}, CityCase{" , ", ""},
                    CityCase{"\u00A0Zürich\u00A0, CH", "Zürich"}, CityCase{"東京都, Japan", "東京都"},
                    CityCase{"\u0663\u0664 street, Cairo", "Cairo"}, CityCase{"São Paulo", "São Paulo"},
                    CityCase{"\xff\xfe, Oslo", "\xff\xfe"}));

}  // namespace
}  // namespace purrcast
