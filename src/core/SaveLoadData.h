#pragma once
// Values a player could be tempted to edit are stored twice: plainly under their key and
// scrambled under key + "mh". A read counts only when the two agree.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

class SaveLoadData {
 public:
  // The scrambling key: a constant until the progress is first read, then the first five
  // characters of the device identifier, so copies verify only on the device that wrote them.
  static std::string khoaBiMat;
  static const std::string kInitialKey;

  // flush = false leaves the write in the store for the next flush.
  static void SaveData(std::string_view varName, const std::string& data, bool MaHoa, bool flush = true);
  static std::string LoadData(const std::string& varName, bool MaHoa);
  static void DeleteVar(const std::string& varName);
  static void DeleteAllVar(const std::string& ignored);

  // Exposed for the track's resume-point entry, which writes its two entries itself.
  static std::string MaHoaVigenere(const std::string& plain, const std::string& key);
  // The same into `out`, reusing its room.
  static void MaHoaVigenereInto(const std::string& plain, const std::string& key, std::string& out);
  static std::string GiaiMaVigenere(const std::string& cipher, const std::string& key);
  static std::vector<int> ViTriPhanTuKhoa(const std::string& text, const std::string& key);
  // The key `pairs` of (plain, scrambled) values were scrambled with, when `keyLength`
  // characters of letters and digits explain every pair that is long enough to show them all and
  // most pairs verify with it; empty otherwise (hand-edited or foreign values do not mislead it).
  static std::string RecoverKey(const std::vector<std::pair<std::string, std::string>>& pairs, size_t keyLength);
  static const std::vector<char>& table();
  static bool InTable(char c);
};

}  // namespace qv
