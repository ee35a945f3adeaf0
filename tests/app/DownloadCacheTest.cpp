// The download cache and the redirect look-up, with their mended faults:
// only successful, non-empty replies are written; files appear whole or not
// at all; keys from the server become safe file names; "Location" is found
// whatever its case.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>

#include "app/storage/CachedFilesSnapshot.h"
#include "app/storage/CacheNames.h"
#include "app/storage/DownloadCache.h"
#include "app/storage/FileHelpers.h"
#include "app/storage/UserFolders.h"
#include "app/text/TextHelpers.h"
#include "app/ui/CachedImage.h"
#include "app/ui/ImageRecords.h"
#include "duilib/UIlib.h"
#include "mireloom/testing.h"
#include "quennet/testing.h"
#include "support/TempFolder.h"

using quennet::HeaderMap;
using quennet::ScriptedTransport;
namespace mt = mireloom::testing;

namespace {

// One callback: its value and whether it ran before DownloadToCache returned.
struct Callback {
  // Guards calls, value and thread. The lambda from Make writes them on whatever thread runs the
  // callback, sometimes a download thread, while the test reads them.
  std::mutex mutex;
  // Notified after every call, so Wait can recheck the call count against what it expects.
  std::condition_variable cv;
  int calls = 0;
  std::string value;
  // Id of the thread that ran the latest call. Comparing it with the test's thread tells an answer
  // given inside DownloadToCache from one delivered later by a download thread.
  DWORD thread = 0;

  // The returned function captures this, so the Callback must stay alive until every download
  // given it has finished. The tests keep it on the stack until Wait, WaitForIdle or TearDown's
  // wait has returned.
  std::function<void(const std::string&)> Make() {
    return [this](const std::string& got) {
      std::lock_guard<std::mutex> lock(mutex);
      ++calls;
      // Only the latest argument is kept. When several calls arrive, earlier values are
      // overwritten.
      value = got;
      thread = GetCurrentThreadId();
      cv.notify_all();
    };
  }
  // Gives up after ten seconds, returning false. The predicate also counts calls made before Wait
  // began, so a callback that already ran never makes it block.
  bool Wait(int expected = 1) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(10), [&] { return calls >= expected; });
  }
};

// The unfinished downloads left next to the key's file.
std::vector<std::wstring> PartFiles(const std::string& key) {
  std::vector<std::wstring> parts;
  WIN32_FIND_DATAW found;
  const std::wstring path = GetCachedFilePath(key);
  // The folder comes from the key's own path, so this lists the key's bucket. The +1 keeps the
  // trailing backslash so the pattern can be appended directly.
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
  // Matches every .part file in the bucket, not just those of this key. The tests expect none to
  // remain once downloads have settled.
  HANDLE search = FindFirstFileW((folder + L"*.part").c_str(), &found);
  // A bucket that is missing or holds no .part files gives an empty list.
  if (search == INVALID_HANDLE_VALUE) return parts;
  do parts.push_back(found.cFileName);
  while (FindNextFileW(search, &found));
  FindClose(search);
  return parts;
}

// Installs a fresh scripted transport for each test, so requests are answered from the replies
// scripted on m_transport and recorded in its Calls. Every key made through Key is cleaned up in
// TearDown.
class DownloadCache : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every request in these tests goes through this transport, so Calls and CallCount show
    // exactly what was fetched.
    quennet::SetTransport(m_transport);
    // Keys of this run only, so that nothing cached earlier answers.
    m_prefix = "t" + std::to_string(GetTickCount64()) + "-";
  }
  void TearDown() override {
    // Pending downloads finish before the transport is unhooked and files deleted. Otherwise a
    // late write could recreate a file after its deletion.
    EXPECT_TRUE(quennet::WaitForIdle(10000));
    quennet::SetTransport(nullptr);
    // A key may have left a bucketed file, a flat file, or a folder in the file's place (as the
    // failed-save tests make). All three are removed; deleting something absent simply fails.
    for (const std::string& key : m_keys) {
      DeleteFileW(GetCachedFilePath(key).c_str());
      DeleteFileW(AnsiToWide(FlatCachedFilePath(key)).c_str());
      RemoveDirectoryW(GetCachedFilePath(key).c_str());
    }
  }
  // The key's bucket folder is made, as a download would make it.
  std::string Key(const std::string& name) {
    // The key is recorded before anything else, so TearDown cleans it even when the test stops at
    // a failed assertion.
    m_keys.push_back(m_prefix + name);
    const std::string path = CachedFilePath(m_keys.back());
    // The download folder is made first because CreateDirectoryW creates one level only, and the
    // bucket folder lies inside it. Cutting the file path at its last backslash leaves that bucket
    // folder.
    CreateDirectoryW(AnsiToWide(GetDownloadTmpFolder()).c_str(), nullptr);
    CreateDirectoryW(AnsiToWide(path.substr(0, path.find_last_of('\\'))).c_str(), nullptr);
    return m_keys.back();
  }

  // Held by shared pointer, the form SetTransport takes.
  std::shared_ptr<ScriptedTransport> m_transport = std::make_shared<ScriptedTransport>();
  std::string m_prefix;
  std::vector<std::string> m_keys;
};

}  // namespace

TEST(CacheFileName, PlainKeysStayAndServerTextBecomesSafe) {
  // Each key is paired with its expected name. Characters not allowed in names (colon, slashes, %)
  // are escaped as % plus two hex digits. So are a leading or trailing dot or space and the first
  // letter of a reserved device name, in any case and with or without an extension. COM0 and
  // console stay as they are, text outside ASCII is escaped byte by byte, and an empty key stays
  // empty.
  const struct {
    std::string key;
    std::string name;
  } cases[] = {
      {"s40x40-0123456789abcdef.png", "s40x40-0123456789abcdef.png"},
      {"550e8400-e29b-41d4-a716-446655440000", "550e8400-e29b-41d4-a716-446655440000"},
      {"+40x40-abc.png", "+40x40-abc.png"},
      {"a:b", "a%3Ab"},
      {"a/b\\c", "a%2Fb%5Cc"},
      {"..", "%2E%2E"},
      {"../etc", "%2E.%2Fetc"},
      {"name.", "name%2E"},
      {" lead", "%20lead"},
      {"100%", "100%25"},
      {"CON", "%43ON"},
      {"con.png", "%63on.png"},
      {"Lpt9", "%4Cpt9"},
      {"COM0", "COM0"},
      {"console", "console"},
      {"图片", "%E5%9B%BE%E7%89%87"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CacheFileName(c.key), c.name) << c.key;
  }
  // Escaping is one-to-one, so two different keys never share a file.
  EXPECT_NE(CacheFileName("a:b"), CacheFileName("a/b")) << "distinct keys keep distinct files";
  // A longer key is named by a hash of all of it, after a readable start.
  const std::string picture = "picture-https://files.corvanel.test/a/b/c/d/one.png";
  const std::string other = "picture-https://files.corvanel.test/a/b/c/d/two.png";
  EXPECT_NE(CacheFileName(picture), CacheFileName(other)) << "keys sharing their first 36 characters";
  EXPECT_EQ(CacheFileName(picture), CacheFileName(picture));
  // The hashed name is the escaped start of the key, the marker %h, then 32 hash characters. Every
  // escape shown is % plus two hex digits and h is not one, so a hashed name cannot equal an
  // escaped short key.
  EXPECT_EQ(CacheFileName(picture).rfind("picture-https%3A%2F%2Ffile%h", 0), 0u) << CacheFileName(picture);
  EXPECT_EQ(CacheFileName(picture).size(), std::string("picture-https%3A%2F%2Ffile%h").size() + 32);
  // An empty key has no path at all, not even the download folder.
  EXPECT_EQ(CachedFilePath(""), "");
  // The bucket is computed from the escaped name, not the raw key, and the file sits directly
  // inside it.
  EXPECT_EQ(CachedFilePath("a:b"), GetDownloadTmpFolder() + CacheBucketOf("a%3Ab") + "\\a%3Ab");
}

// A big team's avatars spread over 256 small folders; a file cached flat by
// an earlier version is found, moved into its bucket, and not fetched again.
TEST_F(DownloadCache, FilesLieInBucketsAndAFlatCachedFileIsStillFound) {
  std::set<std::string> buckets;
  // 4000 keys reach all 256 buckets, each bucket named by two characters. The same key always maps
  // to the same bucket.
  for (int i = 0; i < 4000; ++i) buckets.insert(CacheBucketOf("member-" + std::to_string(i)));
  EXPECT_EQ(buckets.size(), 256u) << "every bucket is used";
  EXPECT_EQ(buckets.begin()->size(), 2u);
  EXPECT_EQ(CacheBucketOf("member-7"), CacheBucketOf("member-7"));

  const std::string key = Key("flat");
  // A file written at the flat location, where it lay before buckets existed.
  ASSERT_TRUE(test_support::WriteFileBytes(AnsiToWide(FlatCachedFilePath(key)), "earlier"));
  Callback callback;
  DownloadToCache("https://a.test/flat.png", key, callback.Make());
  // Checked at once, without waiting, because a cache hit answers inside DownloadToCache.
  EXPECT_EQ(callback.calls, 1) << "before DownloadToCache returned";
  EXPECT_EQ(callback.value, CachedFilePath(key));
  // The earlier file's bytes now sit in the bucket and the flat copy is gone: it was moved, not
  // fetched again, as the empty Calls confirms.
  EXPECT_EQ(test_support::ReadFileBytes(GetCachedFilePath(key)), "earlier");
  EXPECT_EQ(GetFileAttributesW(AnsiToWide(FlatCachedFilePath(key)).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(m_transport->Calls().empty());
}

TEST_F(DownloadCache, ACachedKeyAnswersAtOnceWithoutARequest) {
  const std::string key = Key("hit");
  CreateDirectoryW(AnsiToWide(GetDownloadTmpFolder()).c_str(), nullptr);
  ASSERT_TRUE(test_support::WriteFileBytes(GetCachedFilePath(key), "cached"));
  Callback callback;
  DownloadToCache("https://storage.corvanel.test/mlavatar/x.png", key, callback.Make());
  EXPECT_EQ(callback.calls, 1) << "before DownloadToCache returned";
  // The hit is answered on the calling thread, before DownloadToCache returns.
  EXPECT_EQ(callback.thread, GetCurrentThreadId());
  EXPECT_EQ(callback.value, CachedFilePath(key));
  EXPECT_TRUE(m_transport->Calls().empty());
}

TEST_F(DownloadCache, ASuccessfulReplyIsWrittenWholeAndReported) {
  const std::string key = Key("ok");
  // The body holds a NUL byte, and its length of 8 is given explicitly, so the check shows the
  // whole reply is written, not just the text before the NUL.
  m_transport->Reply("https://a.test/ok.png", 200, std::string("PNG\0body", 8));
  quennet::ScopedLogCapture log;
  Callback callback;
  DownloadToCache("https://a.test/ok.png", key, callback.Make());
  ASSERT_TRUE(callback.Wait());
  // A fetched file is reported from a download thread, not from the caller's.
  EXPECT_NE(callback.thread, GetCurrentThreadId());
  EXPECT_EQ(callback.value, CachedFilePath(key));
  EXPECT_EQ(test_support::ReadFileBytes(GetCachedFilePath(key)), std::string("PNG\0body", 8));
  EXPECT_TRUE(log.Contains("Save image " + key + " successed"));
  // The temporary .part file was renamed into place, leaving nothing beside it.
  EXPECT_TRUE(PartFiles(key).empty());

  // Two keys that share their first 36 characters each have a file of their own.
  const std::string long_key = Key(std::string(40, 'x'));
  // Added by hand so TearDown removes it. Its bucket is not made beforehand, so the download has
  // to make it.
  m_keys.push_back(m_prefix + std::string(40, 'x') + "other");
  m_transport->Reply("https://a.test/long.png", 200, "long");
  Callback first;
  DownloadToCache("https://a.test/long.png", long_key, first.Make());
  ASSERT_TRUE(first.Wait());
  Callback second;
  DownloadToCache("https://a.test/long.png", long_key + "other", second.Make());
  ASSERT_TRUE(second.Wait());
  EXPECT_NE(second.value, first.value);
  // Both keys had to be fetched: the second is not answered by the first key's file.
  EXPECT_EQ(m_transport->CallCount("https://a.test/long.png"), 2u);
}

TEST_F(DownloadCache, EmptyAndErrorRepliesLeaveNothingAndAreFetchedAgain) {
  const std::string key = Key("empty");
  // An empty 200 reply, a 404 error page and a transport failure are all scripted for the same
  // key.
  m_transport->Reply("https://a.test/empty.png", 200, "");
  m_transport->Reply("https://a.test/missing.png", 404, "<html>not found</html>");
  m_transport->Fail("https://a.test/down.png");
  Callback callback;
  // Each request settles before the next starts. The last one repeats the empty reply to show it
  // was not cached.
  for (const char* url : {"https://a.test/empty.png", "https://a.test/missing.png", "https://a.test/down.png",
                          "https://a.test/empty.png"}) {
    DownloadToCache(url, key, callback.Make());
    ASSERT_TRUE(quennet::WaitForIdle(10000));
  }
  // None of the four replies reached the callback, and no file or .part file remains.
  EXPECT_EQ(callback.calls, 0);
  EXPECT_EQ(GetFileAttributesW(GetCachedFilePath(key).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(m_transport->CallCount("https://a.test/empty.png"), 2u) << "nothing cached, so fetched again";
  EXPECT_TRUE(PartFiles(key).empty());
}

TEST_F(DownloadCache, AnEmptyKeyDownloadsNothing) {
  Callback callback;
  // An empty key maps to an empty path, so nothing is requested and nothing is called.
  DownloadToCache("https://a.test/ok.png", "", callback.Make());
  ASSERT_TRUE(quennet::WaitForIdle(10000));
  EXPECT_EQ(callback.calls, 0);
  EXPECT_TRUE(m_transport->Calls().empty());
}

TEST_F(DownloadCache, ConcurrentDownloadsOfOneKeyBothGetTheWholeFile) {
  const std::string key = Key("twice");
  const std::string body(200000, 'z');
  // The gate holds both replies until Release. Both downloads are in flight at once, so the second
  // cannot be answered from the cache.
  auto gate = m_transport->Hold("https://a.test/big.png", 200, body);
  Callback callback;
  DownloadToCache("https://a.test/big.png", key, callback.Make());
  DownloadToCache("https://a.test/big.png", key, callback.Make());
  // Waits up to about five seconds (500 × 10 ms) for both requests to reach the gate.
  for (int i = 0; i < 500 && gate->Waiting() < 2; ++i) Sleep(10);
  EXPECT_EQ(gate->Waiting(), 2);
  gate->Release();
  // Both callbacks fire, and the file holds all 200000 bytes, not a mix or a piece.
  ASSERT_TRUE(callback.Wait(2));
  EXPECT_EQ(callback.value, CachedFilePath(key));
  EXPECT_EQ(test_support::ReadFileBytes(GetCachedFilePath(key)), body);
  EXPECT_TRUE(PartFiles(key).empty());
}

TEST_F(DownloadCache, AFailedWriteIsLoggedLeavesNothingAndCallsNothing) {
  const std::string key = Key("blocked");
  CreateDirectoryW(AnsiToWide(GetDownloadTmpFolder()).c_str(), nullptr);
  // A folder where the file should go: the rename into place fails.
  ASSERT_TRUE(CreateDirectoryW(GetCachedFilePath(key).c_str(), nullptr));
  m_transport->Reply("https://a.test/blocked.png", 200, "bytes");
  quennet::ScopedLogCapture log;
  Callback callback;
  Callback failed;
  // The fourth argument is the failure callback. It runs once, while the success callback never
  // runs.
  DownloadToCache("https://a.test/blocked.png", key, callback.Make(), failed.Make());
  ASSERT_TRUE(quennet::WaitForIdle(10000));
  EXPECT_EQ(callback.calls, 0);
  EXPECT_EQ(failed.calls, 1) << "a picture shown meanwhile is asked for again on its next display";
  EXPECT_TRUE(log.Contains("Save image " + key + " failed"));
  EXPECT_TRUE(PartFiles(key).empty());
}

// A save that fails (a full disk; here a folder in the file's place) is not
// done: the next display of the picture fetches it again, and the display
// that waited gets it then, or as soon as another display finds it cached.
TEST_F(DownloadCache, AFailedSaveWaitsForTheNextDisplayOfThePicture) {
  CreateDirectoryW(AnsiToWide(GetDownloadTmpFolder()).c_str(), nullptr);
  const std::string fetched = Key("refetched");
  const std::string found = Key("foundlater");
  // A folder in each file's place makes both saves fail.
  for (const std::string& key : {fetched, found}) ASSERT_TRUE(CreateDirectoryW(GetCachedFilePath(key).c_str(), nullptr));
  m_transport->Reply("https://a.test/refetched.png", 200, "picture");
  m_transport->Reply("https://a.test/foundlater.png", 200, "picture");
  Callback waiting;
  Callback waitingForFound;
  DownloadToCache("https://a.test/refetched.png", fetched, waiting.Make());
  DownloadToCache("https://a.test/foundlater.png", found, waitingForFound.Make());
  ASSERT_TRUE(quennet::WaitForIdle(10000));
  // Neither waiting display has been answered yet; their callbacks are still held.
  EXPECT_EQ(waiting.calls + waitingForFound.calls, 0) << "nothing was written";

  // Space again: the next display fetches the picture once more.
  for (const std::string& key : {fetched, found}) ASSERT_TRUE(RemoveDirectoryW(GetCachedFilePath(key).c_str()));
  Callback next;
  DownloadToCache("https://a.test/refetched.png", fetched, next.Make());
  ASSERT_TRUE(next.Wait());
  ASSERT_TRUE(waiting.Wait());
  EXPECT_EQ(waiting.value, CachedFilePath(fetched));
  // The picture was fetched twice: the failed save left nothing to reuse.
  EXPECT_EQ(m_transport->CallCount("https://a.test/refetched.png"), 2u);

  // Another display finds the file cached without a download.
  ASSERT_TRUE(test_support::WriteFileBytes(GetCachedFilePath(found), "picture"));
  DuiLib::CButtonUI button;
  // The picture is shown straight from the cache without a download, and that also answers the
  // callback held since the failed save.
  EXPECT_EQ(ShowCachedImage(&button, "https://a.test/foundlater.png", found, [](const std::string&) {}),
            CachedImageResult::Shown);
  EXPECT_EQ(waitingForFound.calls, 1);
  EXPECT_EQ(waitingForFound.value, CachedFilePath(found));
  // The first waiting display is not answered a second time.
  EXPECT_EQ(waiting.calls, 1) << "answered once";
}

TEST(RedirectLocation, NeedsATeamAndReadsLocationWhateverItsCase) {
  mt::ScopedCore core;
  auto transport = std::make_shared<ScriptedTransport>();
  quennet::SetTransport(transport);
  Callback none;
  // Without a signed-in team, the request is neither sent nor answered.
  RequestRedirectLocation("https://files.corvanel.test/entities/e/from-s3?team_id=team-demo", none.Make());
  ASSERT_TRUE(quennet::WaitForIdle(10000));
  EXPECT_EQ(none.calls, 0);
  EXPECT_TRUE(transport->Calls().empty()) << "no team, no request";

  mt::InstallSession("usr-zhou", "team-demo", {}, core.DataFolder());
  // The Location header is scripted once in its usual case and once in lower case. A redirect
  // without the header answers an empty string, while the 404 and the failure answer nothing.
  transport->Reply("https://r.test/upper", 302, "", HeaderMap{{"Location", "https://files.test/a.pdf"}});
  transport->Reply("https://r.test/lower", 302, "", HeaderMap{{"location", "https://files.test/b.pdf"}});
  transport->Reply("https://r.test/without", 302);
  transport->Reply("https://r.test/missing", 404, "<html></html>");
  transport->Fail("https://r.test/down");
  const std::vector<std::pair<std::string, std::string>> answered = {{"https://r.test/upper", "https://files.test/a.pdf"},
                                                                     {"https://r.test/lower", "https://files.test/b.pdf"},
                                                                     {"https://r.test/without", ""}};
  for (const auto& [url, location] : answered) {
    Callback callback;
    RequestRedirectLocation(url, callback.Make());
    ASSERT_TRUE(callback.Wait()) << url;
    EXPECT_EQ(callback.value, location) << url;
    // Answers arrive on a download thread.
    EXPECT_NE(callback.thread, GetCurrentThreadId());
  }
  Callback failed;
  RequestRedirectLocation("https://r.test/missing", failed.Make());
  RequestRedirectLocation("https://r.test/down", failed.Make());
  ASSERT_TRUE(quennet::WaitForIdle(10000));
  EXPECT_EQ(failed.calls, 0);
  // Hosts other than the team's and the file host never see the team's
  // credentials (the embedded service's road below needs them).
  const auto calls = transport->Calls();
  // Five requests were sent: the three answered ones plus the 404 and the failure.
  ASSERT_EQ(calls.size(), 5u);
  for (const auto& call : calls) EXPECT_EQ(call.headers.count("Authorization"), 0u) << call.url;
  quennet::SetTransport(nullptr);
}

// The file host gets the team's credentials: without them it answers 401.
TEST(RedirectLocation, TheEmbeddedServiceAnswersTheClientsRoad) {
  mt::ScopedCore core;
  // Signs in through the embedded service, whose file host answers the redirect request.
  ASSERT_TRUE(mt::SignIn("zhou", core.DataFolder()));
  Callback callback;
  RequestRedirectLocation("https://files.corvanel.test/entities/ent-file-pdf/from-s3?team_id=team-demo", callback.Make());
  ASSERT_TRUE(callback.Wait());
  // The redirect leads to the file host itself.
  EXPECT_EQ(callback.value.rfind("https://files.corvanel.test/", 0), 0u);
  const std::string key = "redirect-test-file";
  // Any copy left from an earlier run is removed first, so the download really fetches.
  DeleteFileW(GetCachedFilePath(key).c_str());
  Callback downloaded;
  DownloadToCache(callback.value, key, downloaded.Make());
  ASSERT_TRUE(downloaded.Wait());
  // The fetched file must have exactly the expected byte count.
  EXPECT_EQ(test_support::ReadFileBytes(GetCachedFilePath(key)).size(), 245760u);
  DeleteFileW(GetCachedFilePath(key).c_str());
}

namespace {

// A window that takes the records over, as the windows of the client do.
LRESULT CALLBACK RecordWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_USER + 7) {
    // The record's ownership comes through lParam. Its path length is stored in the window's user
    // data so the test can see it arrived.
    std::unique_ptr<DownloadedImage> record = TakeDownloadedImage(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(record->local_path.size()));
    // Tells the sender the record was taken, so the sender does not free it.
    return kImageRecordTaken;
  }
  if (message == WM_USER + 8) {
    // Counts each delivery in the user data, then lets ReceiveDownloadedImage apply the record.
    SetWindowLongPtrW(window, GWLP_USERDATA, GetWindowLongPtrW(window, GWLP_USERDATA) + 1);
    return ReceiveDownloadedImage(l);
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

TEST(ImageRecords, ARecordForAWindowThatIsGoneIsNotSent) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = RecordWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"ImageRecordsTestWindow";
  // A class already registered makes RegisterClassW fail, but the class stays usable.
  RegisterClassW(&window_class);
  // HWND_MESSAGE makes a message-only window, which is never shown.
  HWND window = CreateWindowW(L"ImageRecordsTestWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  auto record = std::make_unique<DownloadedImage>();
  record->local_path = "12345";
  EXPECT_TRUE(SendImageRecord(window, WM_USER + 7, std::move(record)));
  // The value 5 is the length of the path "12345".
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 5) << "the window received and freed it";
  DestroyWindow(window);

  // Once the window is destroyed, sending or posting fails, for both record types and for a null
  // window.
  EXPECT_FALSE(SendImageRecord(window, WM_USER + 7, std::make_unique<DownloadedImage>()));
  EXPECT_FALSE(PostImageRecord(window, WM_USER + 7, std::make_unique<DownloadedImage>()));
  EXPECT_FALSE(SendImageRecord(window, WM_USER + 7, std::make_unique<ImageDownloadedMsg>()));
  EXPECT_FALSE(PostImageRecord(nullptr, WM_USER + 7, std::make_unique<ImageDownloadedMsg>()));
}

// A window as above, for the cached-image helper's records (WM_USER + 8).
HWND MakeRecordWindow() {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = RecordWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  // Its own class name, separate from the class above.
  window_class.lpszClassName = L"CachedImageTestWindow";
  RegisterClassW(&window_class);
  return CreateWindowW(L"CachedImageTestWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                       GetModuleHandleW(nullptr), nullptr);
}

TEST_F(DownloadCache, ACachedImageShowsAtOnceOrArrivesOnlyForALiveTarget) {
  HWND window = MakeRecordWindow();
  ASSERT_NE(window, nullptr);
  const std::string key = Key("avatar");
  DuiLib::CButtonUI button;
  // Either an empty key or a null target gives Nothing, and no request is sent.
  EXPECT_EQ(ShowCachedImage(window, WM_USER + 8, &button, "https://a.test/a.png", ""), CachedImageResult::Nothing);
  EXPECT_EQ(ShowCachedImage(window, WM_USER + 8, nullptr, "https://a.test/a.png", key), CachedImageResult::Nothing);
  EXPECT_TRUE(m_transport->Calls().empty()) << "no key or no target fetches nothing";

  m_transport->Reply("https://a.test/a.png", 200, "png bytes");
  EXPECT_EQ(ShowCachedImage(window, WM_USER + 8, &button, "https://a.test/a.png", key),
            CachedImageResult::Downloading);
  ASSERT_TRUE(quennet::WaitForIdle(10000));
  // The record travelled to the window and was applied to the button there.
  EXPECT_EQ(std::wstring(button.GetNormalImage()), GetCachedFilePath(key)) << "the record reached its target";

  DuiLib::CButtonUI second;
  EXPECT_EQ(ShowCachedImage(window, WM_USER + 8, &second, "https://a.test/a.png", key), CachedImageResult::Shown);
  EXPECT_EQ(std::wstring(second.GetNormalImage()), GetCachedFilePath(key));
  // The second button is shown from the cache, so the URL was fetched only once.
  EXPECT_EQ(m_transport->CallCount("https://a.test/a.png"), 1u) << "the cached file sends no request";

  // The target goes before its download ends: the record arrives and is
  // freed without touching it.
  const std::string later = Key("removed");
  auto gate = m_transport->Hold("https://a.test/b.png", 200, "png bytes");
  auto* removed = new DuiLib::CButtonUI;
  // The user data is reset, so the count below is of deliveries after this point.
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  EXPECT_EQ(ShowCachedImage(window, WM_USER + 8, removed, "https://a.test/b.png", later),
            CachedImageResult::Downloading);
  // The target is deleted while its download is held at the gate.
  delete removed;
  gate->Release();
  ASSERT_TRUE(quennet::WaitForIdle(10000));
  // The record was delivered once and dropped without touching the deleted button.
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 1) << "the record was delivered and dropped";
  DestroyWindow(window);

  DownloadedImage stale;
  stale.target = &button;
  stale.local_path = "elsewhere.png";
  stale.target_alive = std::make_shared<char>(0);  // expired at once
  // With target_alive already expired, ApplyImageRecord returns false and leaves the button's
  // image unchanged.
  EXPECT_FALSE(ApplyImageRecord(stale));
  EXPECT_EQ(std::wstring(button.GetNormalImage()), GetCachedFilePath(key)) << "an expired target is never touched";
}

// Spends the questions a snapshot answers from the file system, so that the
// next ones come from its listing of the download folder.
void AskUntilListed(const std::wstring& path) {
  // The first kQuestionsBeforeListing questions go to the file system. After them, the snapshot
  // answers from its listing.
  for (int i = 0; i < CachedFilesSnapshot::kQuestionsBeforeListing; ++i) (void)CachedFilesSnapshot::FileExists(path);
}

// A snapshot answers from a listing of the download folder: it must agree
// with the file system on files, folders and names in another case, see a
// file written after it in the next snapshot, and leave other folders alone.
TEST_F(DownloadCache, ASnapshotOfTheFolderAgreesWithTheFileSystem) {
  const std::wstring folder = AnsiToWide(GetDownloadTmpFolder());
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::string cached = Key("snapcached");
  const std::string subfolder = Key("snapfolder");
  const std::string later = Key("snaplater");
  ASSERT_TRUE(test_support::WriteFileBytes(GetCachedFilePath(cached), "cached"));
  ASSERT_TRUE(CreateDirectoryW(GetCachedFilePath(subfolder).c_str(), nullptr));
  const test_support::TempFolder elsewhere;
  ASSERT_TRUE(test_support::WriteFileBytes(elsewhere / L"outside.png", "x"));
  {
    // This snapshot ends with the block, so the next one lists the folder afresh.
    const CachedFilesSnapshot snapshot;
    AskUntilListed(GetCachedFilePath(cached));
    EXPECT_TRUE(CachedFilesSnapshot::FileExists(GetCachedFilePath(cached)));
    std::wstring otherCase = GetCachedFilePath(cached);
    CharUpperBuffW(otherCase.data(), static_cast<DWORD>(otherCase.size()));
    // An upper-cased path is still found: the listing ignores case, as the file system does.
    EXPECT_TRUE(CachedFilesSnapshot::FileExists(otherCase));
    // A folder at a key's path is not a cached file.
    EXPECT_FALSE(CachedFilesSnapshot::FileExists(GetCachedFilePath(subfolder)));
    EXPECT_FALSE(CachedFilesSnapshot::FileExists(GetCachedFilePath(later)));
    // Paths outside the download folder are still answered, both found and missing.
    EXPECT_TRUE(CachedFilesSnapshot::FileExists(elsewhere / L"outside.png"));
    EXPECT_FALSE(CachedFilesSnapshot::FileExists(elsewhere / L"missing.png"));
  }
  // Written after the first snapshot ended, so only the next snapshot can see it.
  ASSERT_TRUE(test_support::WriteFileBytes(GetCachedFilePath(later), "later"));
  const CachedFilesSnapshot next;
  AskUntilListed(GetCachedFilePath(cached));
  EXPECT_TRUE(CachedFilesSnapshot::FileExists(GetCachedFilePath(later)));
  DuiLib::CButtonUI button;
  // With a null window, a file already cached is still shown at once.
  EXPECT_EQ(ShowCachedImage(nullptr, WM_USER + 8, &button, "https://a.test/a.png", later), CachedImageResult::Shown);
}
