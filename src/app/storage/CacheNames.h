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

// The subfolder of the cache folder that keeps the named file: two hex digits
// of a hash of the name, so a big team's thousands of avatars spread over 256
// small folders. Under Wine every file made and every name not found costs a
// scan of its whole folder; in one flat folder of 16,000 files that is 4 ms.
std::string CacheBucketOf(const std::string& name);

// The one place that forms a cache path: GetDownloadTmpFolder + the bucket +
// "\\" + CacheFileName(key), narrow (code page 936); "" for an empty key.
std::string CachedFilePath(const std::string& key);
// Where earlier versions kept the key's file: straight in the cache folder.
// "" for an empty key.
std::string FlatCachedFilePath(const std::string& key);
// Wide path under which the download of the key is cached; it need not exist.
std::wstring GetCachedFilePath(const std::string& key);
