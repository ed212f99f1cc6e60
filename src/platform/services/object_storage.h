#pragma once
// Object storage: a place files are kept away from the device, addressed by keys ("Room/a.save").
// Two kinds: a folder (one a sync tool keeps, say), and an S3-compatible bucket over HTTP(S)
// through libcurl (path-style GET, PUT and HEAD, requests signed with SigV4).
//
// The calls block: run them off the main thread, and let the results reach the game through the
// main queue. A fetched file is
// written whole or not at all: it arrives under a temporary name beside `dest` and is renamed onto
// it only after a whole successful transfer, so a failed or cut-short fetch leaves `dest` as it was.
// Keys are checked: empty keys, absolute ones, "." or ".." parts and backslashes are refused, so a
// key can never reach outside the storage root.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace pt {

// How one call ended. `status` is the HTTP status for the bucket (0 when no answer came), and
// 200 or 404 for the folder.
struct StorageResult {
  bool ok = false;
  long status = 0;
  bool notFound = false;
  int64_t bytes = 0;
  std::string error;
};

class ObjectStorage {
 public:
  virtual ~ObjectStorage() = default;
  // "folder /path" or "s3 http://host:port/bucket", for logs and the dump (never a secret).
  virtual std::string Describe() const = 0;
  // Fetches `key` into the file `dest` (see above).
  virtual StorageResult Get(const std::string& key, const std::filesystem::path& dest) = 0;
  // Stores the file `src` under `key`, replacing what was there.
  virtual StorageResult Put(const std::string& key, const std::filesystem::path& src) = 0;
  // Whether `key` exists (ok with notFound false), does not (ok false, notFound true), or the
  // storage could not say (ok false, notFound false).
  virtual StorageResult Head(const std::string& key) = 0;

  // Whether `key` may be used: not empty, relative, no "." or ".." part, no backslash, no
  // control character.
  static bool ValidKey(const std::string& key);
};

// The folder kind, rooted at `root` (made when missing).
std::unique_ptr<ObjectStorage> MakeFolderStorage(const std::filesystem::path& root);

// Where a bucket is and how to sign for it. The keys come from a settings file or the
// environment, never from the code, and are never logged.
struct S3Settings {
  std::string endpoint;  // "http://127.0.0.1:4568" or "https://s3.example.com"
  std::string bucket;
  std::string region = "us-east-1";
  std::string accessKey;
  std::string secretKey;
  std::chrono::milliseconds timeout{15000};
};

// The bucket kind.
std::unique_ptr<ObjectStorage> MakeS3Storage(const S3Settings& settings);

}  // namespace pt
