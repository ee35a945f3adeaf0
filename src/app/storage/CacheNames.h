#pragma once

// The names under which downloads are kept in the cache folder.

#include <string>

// The cached file's name for a download key, made safe as a file name: keys
// come from the server. Bytes that a file name cannot hold (and "%", and
// anything outside ASCII), a leading or trailing dot or space and the first
// letter of a device name ("CON", "lpt1") become "%XX". Plain keys of up to
// 36 bytes (a UUID's length) are unchanged, as files cached before expect.
// A longer key keeps its first 20 bytes so escaped, then "%h" and 32 hex
// digits of the SHA-256 of the whole key: no name of a shorter key holds
// "%h", and two keys share a file only if their hashes meet. "" for an empty
// key, or when the system cannot hash.
std::string CacheFileName(const std::string& key);

// The one place that forms a cache path: GetDownloadTmpFolder + CacheFileName
// (key), narrow (code page 936); "" for an empty key.
std::string CachedFilePath(const std::string& key);
// Wide path under which the download of the key is cached; it need not exist.
std::wstring GetCachedFilePath(const std::string& key);
