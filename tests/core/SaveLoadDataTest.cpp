/*
 * Checks how a saved value is protected: the text is stored as it is under its name, next to a
 * copy under the name plus "mh" that depends on khoaBiMat. A verified read (second argument true)
 * gives an empty string when the two do not agree, while an unverified one returns the stored
 * text. The cipher tests call the scrambling functions directly, with a key of their own.
 */
#include <set>
#include "TestEnv.h"
#include "core/SaveLoadData.h"

using qv::SaveLoadData;

namespace {

class Scrambled : public qvtest::GameTest {};

TEST_F(Scrambled, VerifiedReadsAndTampering) {
  auto& store = engine::KeyValueStore::Get();
  SaveLoadData::SaveData("SaveCoin", "1234", true);
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "1234");
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", false), "1234");
  store.SetString("SaveCoin", "9999");  // edited by hand
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "");
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", false), "9999");

  SaveLoadData::SaveData("SaveKey", "77", true);
  store.DeleteKey("SaveKeymh");
  EXPECT_EQ(SaveLoadData::LoadData("SaveKey", true), "");

  SaveLoadData::SaveData("Spaced", "a b", true);  // a space is not in the table
  EXPECT_EQ(SaveLoadData::LoadData("Spaced", true), "");
  SaveLoadData::SaveData("Empty", "", true);
  EXPECT_EQ(SaveLoadData::LoadData("Empty", true), "");

  SaveLoadData::DeleteVar("SaveCoin");
  EXPECT_FALSE(store.HasKey("SaveCoin"));
  EXPECT_FALSE(store.HasKey("SaveCoinmh"));
}

TEST_F(Scrambled, CipherIsPositionDependentAndReversible) {
  const std::string key = "Ab3x9";
  std::string c = SaveLoadData::MaHoaVigenere("1111111111", key);
  EXPECT_EQ(c.size(), 10u);
  EXPECT_NE(c[0], c[1]);  // the same plain character scrambles differently by position
  for (const std::string plain : {"0", "-2500", "001;002;005", "22;12;2026", "Play123", "YES"})
    EXPECT_EQ(SaveLoadData::GiaiMaVigenere(SaveLoadData::MaHoaVigenere(plain, key), key), plain);
  // A key longer than the text and one shorter both stretch to the text's length.
  EXPECT_EQ(SaveLoadData::ViTriPhanTuKhoa("abc", "ABCDEFGH").size(), 3u);
  // The key repeats along the text: "AB" over seven characters runs ABABABA, so positions 0, 2 and
  // 6 share one shift, and 1 and 3 the other.
  auto shifts = SaveLoadData::ViTriPhanTuKhoa("abcdefg", "AB");
  EXPECT_EQ(shifts[0], shifts[2]);
  EXPECT_EQ(shifts[1], shifts[3]);
  EXPECT_EQ(shifts[0], shifts[6]);
}

TEST_F(Scrambled, CopiesFromAnotherDeviceDoNotVerify) {
  SaveLoadData::khoaBiMat = "AAAAA";
  SaveLoadData::SaveData("SaveCoin", "500", true);
  SaveLoadData::khoaBiMat = "BBBBB";
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "");
}

TEST(ScrambleTable, SixtySevenDistinctCharactersCoveringTheGamesValues) {
  const auto& t = SaveLoadData::table();
  EXPECT_EQ(t.size(), 67u);
  // A set drops duplicates, so 67 here as well means no character occurs twice; a repeat would
  // make its position, and so the decoding, ambiguous.
  EXPECT_EQ(std::set<char>(t.begin(), t.end()).size(), 67u);
  for (char c : std::string("0123456789-.;,abcXYZ")) EXPECT_TRUE(SaveLoadData::InTable(c)) << c;
}

}  // namespace
