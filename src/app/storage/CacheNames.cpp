/*
 * Turns download keys into cache file names and paths. A key of up to 36 bytes is escaped byte by
 * byte; a longer key keeps an escaped 20-byte prefix followed by "%h" and a hex SHA-256 prefix. A
 * name is placed in one of 256 two-hex-digit buckets by an FNV-1a hash of the name. CachedFilePath
 * joins the download folder, the bucket and the name, and FlatCachedFilePath leaves out the
 * bucket. When hashing fails the name is "", and both path functions then return "".
 */
#include "app/storage/CacheNames.h"

#include <windows.h>

#include <wincrypt.h>

#include <cstdint>
#include <cstdio>

#include "app/storage/UserFolders.h"
#include "app/text/TextHelpers.h"

namespace {

constexpr size_t kLongestPlainKey = 36;
constexpr size_t kReadablePrefix = 20;
constexpr DWORD kSha256Bytes = 32;
// Half of the 32-byte digest is used, which gives the 32 hex digits in a name.
constexpr size_t kHashBytesInName = 16;

bool NeedsEscape(unsigned char c) {
  return c < 0x20 || c >= 0x7F || c == '%' || c == '<' || c == '>' || c == ':' || c == '"' || c == '/' ||
         c == '\\' || c == '|' || c == '?' || c == '*';
}

std::string Escaped(unsigned char c) {
  char hex[4];
  // The four bytes hold "%XX" and the terminator, so 0x7C becomes "%7C".
  snprintf(hex, sizeof hex, "%%%02X", c);
  return hex;
}

// "CON", "prn.png", "Com1": names Windows keeps for devices, whatever follows the dot.
bool IsDeviceName(const std::string& name) {
  std::string stem = name.substr(0, name.find('.'));
  // Upper-cases ASCII only, so the stem "com1" of "com1.txt" matches as "COM1".
  for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  // Only one digit from 1 to 9 counts, so "COM0" and "COM10" stay unchanged.
  return stem.size() == 4 && (stem.rfind("COM", 0) == 0 || stem.rfind("LPT", 0) == 0) && stem[3] >= '1' &&
         stem[3] <= '9';
}

std::string SafeName(const std::string& key) {
  std::string name;
  for (size_t i = 0; i < key.size(); ++i) {
    const auto c = static_cast<unsigned char>(key[i]);
    const bool at_edge = i == 0 || i + 1 == key.size();
    const bool edge_character = at_edge && (c == '.' || c == ' ');
    // Escaping the first byte alone is enough to break the reserved stem, so "con" becomes
    // "%63on".
    const bool device = i == 0 && IsDeviceName(key);
    name += NeedsEscape(c) || edge_character || device ? Escaped(c) : std::string(1, static_cast<char>(c));
  }
  return name;
}

// The system's SHA-256 provider, opened once for the process.
HCRYPTPROV HashProvider() {
  // The lambda runs once, on first use. A failed acquisition stays 0 for the rest of the process,
  // so later calls never retry it.
  static const HCRYPTPROV provider = [] {
    HCRYPTPROV opened = 0;
    return CryptAcquireContextW(&opened, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT | CRYPT_SILENT) ? opened
                                                                                                             : 0;
  }();
  return provider;
}

// The first bytes of the key's SHA-256 in lower-case hex; "" when the system cannot hash.
std::string HashHex(const std::string& key) {
  HCRYPTHASH hash = 0;
  if (!HashProvider() || !CryptCreateHash(HashProvider(), CALG_SHA_256, 0, 0, &hash)) return {};
  BYTE digest[kSha256Bytes] = {};
  DWORD size = sizeof digest;
  const bool done = CryptHashData(hash, reinterpret_cast<const BYTE*>(key.data()), static_cast<DWORD>(key.size()), 0) &&
                    CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0) && size == kSha256Bytes;
  CryptDestroyHash(hash);
  if (!done) return {};
  std::string hex;
  for (size_t i = 0; i < kHashBytesInName; ++i) {
    char pair[3];
    snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

}  // namespace

std::string CacheFileName(const std::string& key) {
  if (key.size() <= kLongestPlainKey) return SafeName(key);
  const std::string hash = HashHex(key);
  // For a 40-byte key, the name is its first 20 bytes, escaped, then "%h" and 32 hex digits.
  return hash.empty() ? std::string() : SafeName(key.substr(0, kReadablePrefix)) + "%h" + hash;
}

std::string CacheBucketOf(const std::string& name) {
  // FNV-1a: cheap, stable across versions and runs, and even enough here.
  uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  // Folds the upper bytes into the low byte, so the bucket depends on the whole hash. Masking then
  // gives one of "00" to "ff".
  hash ^= (hash >> 16) ^ (hash >> 8) ^ (hash >> 24);
  char bucket[3];
  snprintf(bucket, sizeof bucket, "%02x", static_cast<unsigned>(hash & 0xFF));
  return bucket;
}

std::string CachedFilePath(const std::string& key) {
  const std::string name = CacheFileName(key);
  // An empty name returns "" here instead of a bare folder path.
  return name.empty() ? std::string() : GetDownloadTmpFolder() + CacheBucketOf(name) + "\\" + name;
}

std::string FlatCachedFilePath(const std::string& key) {
  const std::string name = CacheFileName(key);
  return name.empty() ? std::string() : GetDownloadTmpFolder() + name;
}

std::wstring GetCachedFilePath(const std::string& key) { return AnsiToWide(CachedFilePath(key)); }
