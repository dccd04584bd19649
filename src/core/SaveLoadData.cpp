/*
 * Scrambles text by shifting each character along a fixed table by the index of the matching key
 * character, and unscrambles it by shifting back. SaveData writes the plain value and, on request,
 * its scrambled copy; LoadData decodes that copy and compares. Both use the shared khoaBiMat, so
 * it must hold the same key at load as at save. RecoverKey works the other way, from known pairs
 * back to the key.
 */
#include "core/SaveLoadData.h"

#include <cctype>

#include "engine/KeyValueStore.h"

namespace qv {
namespace {
// 67 distinct characters: both cases, the digits and ". - ; _ ,". Every character of the game's
// own scrambled values (digits, "-", ".", ";", codes, the challenge's "min,max") is here; the
// order is ours.
const std::vector<char> kTable = [] {
  // Indexes in this string are the shifts, so changing its order or length makes copies already
  // stored decode to something else.
  const std::string s = "qA7wB.eC3rD-tE9yF;uG1iH_oI5pJ,aK0sL8dM2fN6gO4hPjQkRlSzTxUcVvWbXnYmZ";
  return std::vector<char>(s.begin(), s.end());
}();

int IndexOf(char c) {
  for (size_t i = 0; i < kTable.size(); ++i)
    if (kTable[i] == c) return static_cast<int>(i);
  return -1;
}
}  // namespace

const std::string SaveLoadData::kInitialKey = "Qv7rN2";
// Must stay below kInitialKey: statics in one file are initialised top to bottom, and this one
// copies it.
std::string SaveLoadData::khoaBiMat = SaveLoadData::kInitialKey;

const std::vector<char>& SaveLoadData::table() { return kTable; }
bool SaveLoadData::InTable(char c) { return IndexOf(c) >= 0; }

std::vector<int> SaveLoadData::ViTriPhanTuKhoa(const std::string& text, const std::string& key) {
  const size_t L = text.size();
  std::string stretched;
  if (!key.empty()) {
    if (key.size() >= L) {
      stretched = key.substr(0, L);
    } else {
      // Repeats the key to the text's length: 5 characters with a key of 2 take two whole copies
      // plus 1 character.
      for (size_t i = 0; i < L / key.size(); ++i) stretched += key;
      stretched += key.substr(0, L % key.size());
    }
  }
  std::vector<int> shifts(L, 0);
  size_t next = 0;
  for (char c : stretched) {
    int j = IndexOf(c);
    // Key characters outside the table are skipped and later shifts move up, leaving zeros at the
    // end. nextShift in MaHoaVigenereInto must do the same, or decoding fails.
    if (j >= 0 && next < L) shifts[next++] = j;
  }
  return shifts;
}

std::string SaveLoadData::MaHoaVigenere(const std::string& plain, const std::string& key) {
  std::string out;
  MaHoaVigenereInto(plain, key, out);
  return out;
}

void SaveLoadData::MaHoaVigenereInto(const std::string& plain, const std::string& key, std::string& out) {
  // ViTriPhanTuKhoa's shifts, drawn one by one from the stretched key: no list is built.
  const int N = static_cast<int>(kTable.size());
  const size_t L = plain.size();
  size_t q = 0;
  auto nextShift = [&] {
    while (!key.empty() && q < L) {
      const int j = IndexOf(key[q++ % key.size()]);
      if (j >= 0) return j;
    }
    return 0;
  };
  // Cleared before the input is read, so `out` must not be the same string as `plain` or `key`.
  out.clear();
  for (size_t i = 0; i < L; ++i) {
    const int shift = nextShift();
    const int j = IndexOf(plain[i]);
    // Index 26 with shift 48 gives 74 % 67 = 7. A character outside the table is dropped, so the
    // copy comes out shorter and LoadData rejects the value.
    if (j >= 0) out += kTable[static_cast<size_t>((shift + j) % N)];
  }
}

std::string SaveLoadData::GiaiMaVigenere(const std::string& cipher, const std::string& key) {
  const int N = static_cast<int>(kTable.size());
  std::vector<int> shifts = ViTriPhanTuKhoa(cipher, key);
  std::string out;
  for (size_t i = 0; i < cipher.size(); ++i) {
    int j = IndexOf(cipher[i]);
    if (j < 0) continue;
    int k = j - shifts[i];
    // One addition is enough, as both indexes are below 67: 7 - 48 = -41, then 26.
    if (k < 0) k += N;
    out += kTable[static_cast<size_t>(k)];
  }
  return out;
}

std::string SaveLoadData::RecoverKey(const std::vector<std::pair<std::string, std::string>>& pairs, size_t keyLength) {
  // With the plain text known, each scrambled character gives away the key character at its
  // position: the shift between the two in the table.
  const int N = static_cast<int>(kTable.size());
  std::string key;
  int votes = 0;
  for (auto& [plain, cipher] : pairs) {
    if (plain.size() < keyLength || cipher.size() != plain.size()) continue;
    std::string k(keyLength, '\0');
    bool ok = true;
    for (size_t i = 0; i < keyLength && ok; ++i) {
      const int p = IndexOf(plain[i]), c = IndexOf(cipher[i]);
      ok = p >= 0 && c >= 0;
      if (ok) k[i] = kTable[static_cast<size_t>(((c - p) % N + N) % N)];
      ok = ok && std::isalnum(static_cast<unsigned char>(k[i]));
    }
    if (!ok) continue;
    if (key.empty()) key = k;
    // The first usable pair sets the candidate; later ones only vote for or against it.
    votes += k == key ? 1 : -1;
  }
  if (key.empty() || votes <= 0) return "";
  size_t verified = 0, tried = 0;
  for (auto& [plain, cipher] : pairs) {
    if (plain.empty() || cipher.empty()) continue;
    ++tried;
    if (GiaiMaVigenere(cipher, key) == plain) ++verified;
  }
  // Needs a strict majority: 3 of 5 passes, 2 of 4 does not.
  return verified * 2 > tried ? key : "";
}

void SaveLoadData::SaveData(std::string_view varName, const std::string& data, bool MaHoa, bool flush) {
  auto& store = engine::KeyValueStore::Get();
  store.SetString(varName, data);
  if (MaHoa) {
    // Kept between saves: a save mid-run (a board used, a boost bought) builds no strings.
    static std::string scrambled, copyKey;
    MaHoaVigenereInto(data, khoaBiMat, scrambled);
    copyKey.assign(varName).append("mh");
    store.SetString(copyKey, scrambled);
  }
  if (flush) store.Flush();
}

std::string SaveLoadData::LoadData(const std::string& varName, bool MaHoa) {
  auto& store = engine::KeyValueStore::Get();
  if (!MaHoa) return store.GetString(varName);
  if (!store.HasKey(varName) || !store.HasKey(varName + "mh")) return "";
  std::string plain = store.GetString(varName);
  std::string scrambled = store.GetString(varName + "mh");
  // Empty stands for missing, empty and mismatched alike, so callers supply their own default.
  if (plain.empty() || scrambled.empty()) return "";
  return GiaiMaVigenere(scrambled, khoaBiMat) == plain ? plain : "";
}

void SaveLoadData::DeleteVar(const std::string& varName) {
  auto& store = engine::KeyValueStore::Get();
  store.DeleteKey(varName);
  store.DeleteKey(varName + "mh");
  store.Flush();
}

void SaveLoadData::DeleteAllVar(const std::string&) {
  auto& store = engine::KeyValueStore::Get();
  store.DeleteAll();
  store.Flush();
}

}  // namespace qv
