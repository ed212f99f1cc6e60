/*
 * Moves whole files between the local disk and a store addressed by checked keys, either by
 * copying within a folder tree or by talking to a bucket through libcurl. Each transfer or lookup
 * passes its key through ValidKey first and reports the outcome in a StorageResult. The bucket's
 * Get, Put and Head share Run, which sets up the request, hands the curl handle to a small lambda
 * for the options that differ, and turns the answer into a result. Callers reach either kind
 * through the two factory functions at the end.
 */
#include "platform/services/object_storage.h"

#include <curl/curl.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <system_error>

namespace pt {

namespace fs = std::filesystem;

bool ObjectStorage::ValidKey(const std::string& key) {
  // Windows takes a backslash as a path separator, so "a\..\b" would hide a ".." from the split on
  // "/" below.
  if (key.empty() || key.front() == '/' || key.find('\\') != std::string::npos) return false;
  // Where char is signed, bytes from 0x80 up are negative; without the cast every UTF-8 name
  // outside ASCII would count as below 0x20 and be refused.
  for (const char c : key)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  size_t start = 0;
  // The loop also runs at start == size, which catches a trailing slash: for "Room/" the second
  // round starts at 5, finds an empty part and refuses the key.
  while (start <= key.size()) {
    const size_t end = std::min(key.find('/', start), key.size());
    const std::string part = key.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

namespace {

// Leaves status 0 and notFound false, so a refusal is never mistaken for a missing object.
StorageResult Refused(const std::string& what) {
  StorageResult r;
  r.error = what;
  return r;
}

// The temporary name a fetch writes to before it is renamed onto `dest`.
fs::path PartOf(const fs::path& dest) { return fs::path(dest.string() + ".part"); }

// A folder ----------------------------------------------------------------------------------------------------

class FolderStorage : public ObjectStorage {
 public:
  explicit FolderStorage(fs::path root) : m_root(std::move(root)) {
    std::error_code ec;
    fs::create_directories(m_root, ec);
  }
  std::string Describe() const override { return "folder " + m_root.string(); }

  StorageResult Get(const std::string& key, const fs::path& dest) override {
    if (!ValidKey(key)) return Refused("bad key");
    const fs::path from = m_root / key;
    std::error_code ec;
    // A key that names a directory, such as "Room" when "Room/a.save" is stored, counts as not
    // found too.
    if (!fs::is_regular_file(from, ec)) {
      StorageResult r;
      r.status = 404;
      r.notFound = true;
      r.error = "not found";
      return r;
    }
    const fs::path part = PartOf(dest);
    // A failure here needs no check of its own: copy_file resets ec and fails itself when the
    // folder is missing.
    fs::create_directories(dest.parent_path(), ec);
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
    if (ec) return Refused("copy: " + ec.message());
    fs::rename(part, dest, ec);
    if (ec) {
      fs::remove(part, ec);
      return Refused("rename failed");
    }
    StorageResult r;
    r.ok = true;
    r.status = 200;
    r.bytes = int64_t(fs::file_size(dest, ec));
    return r;
  }

  StorageResult Put(const std::string& key, const fs::path& src) override {
    if (!ValidKey(key)) return Refused("bad key");
    const fs::path to = m_root / key;
    std::error_code ec;
    // The first file stored under "Room/a.save" makes the folder "Room" below the root.
    fs::create_directories(to.parent_path(), ec);
    // Written beside its place and renamed over it: a reader never sees half a file.
    const fs::path part = PartOf(to);
    fs::copy_file(src, part, fs::copy_options::overwrite_existing, ec);
    if (ec) return Refused("copy: " + ec.message());
    fs::rename(part, to, ec);
    if (ec) {
      fs::remove(part, ec);
      return Refused("rename failed");
    }
    StorageResult r;
    r.ok = true;
    r.status = 200;
    r.bytes = int64_t(fs::file_size(to, ec));
    return r;
  }

  StorageResult Head(const std::string& key) override {
    if (!ValidKey(key)) return Refused("bad key");
    std::error_code ec;
    StorageResult r;
    if (fs::is_regular_file(m_root / key, ec)) {
      r.ok = true;
      r.status = 200;
    } else {
      r.status = 404;
      r.notFound = true;
    }
    return r;
  }

 private:
  fs::path m_root;
};

// A bucket over HTTP(S) ---------------------------------------------------------------------------------------

void GlobalInit() {
  // libcurl's global setup has to come before any handle is made, and storages may be built on
  // several threads, so exactly one of them runs it while the others wait.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// fwrite counts items and libcurl expects bytes. A count short of what was handed over makes
// libcurl abort the transfer, so a full disk ends the fetch with an error.
size_t WriteToFile(char* data, size_t size, size_t n, void* file) {
  return std::fwrite(data, size, n, static_cast<std::FILE*>(file)) * size;
}
size_t ReadFromFile(char* data, size_t size, size_t n, void* file) {
  return std::fread(data, size, n, static_cast<std::FILE*>(file)) * size;
}
// Swallows the answer's body, which libcurl would otherwise print to standard output.
size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

class S3Storage : public ObjectStorage {
 public:
  explicit S3Storage(S3Settings s) : m_s(std::move(s)) {
    GlobalInit();
    while (!m_s.endpoint.empty() && m_s.endpoint.back() == '/') m_s.endpoint.pop_back();
  }
  std::string Describe() const override { return "s3 " + m_s.endpoint + "/" + m_s.bucket; }

  StorageResult Get(const std::string& key, const fs::path& dest) override {
    if (!ValidKey(key)) return Refused("bad key");
    std::error_code ec;
    fs::create_directories(dest.parent_path(), ec);
    const fs::path part = PartOf(dest);
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return Refused("cannot write " + part.string());
    // The body of an error answer, a 404 page for instance, lands in the part file as well, so the
    // file counts only once r.ok is known.
    StorageResult r = Run(key, [&](CURL* c) {
      curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteToFile);
      curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
    });
    // Closing flushes the last buffered bytes, so a write error may show only here; it must come
    // before the rename.
    const bool written = std::fclose(f) == 0;
    if (r.ok && written) {
      fs::rename(part, dest, ec);
      if (!ec) {
        r.bytes = int64_t(fs::file_size(dest, ec));
        return r;
      }
      r = Refused("rename failed");
    } else if (r.ok) {
      r = Refused("write failed");
    }
    // Reached on every failure after the file was opened. A failed request keeps its own status,
    // notFound and error text.
    fs::remove(part, ec);
    return r;
  }

  StorageResult Put(const std::string& key, const fs::path& src) override {
    if (!ValidKey(key)) return Refused("bad key");
    std::error_code ec;
    const auto size = fs::file_size(src, ec);
    if (ec) return Refused("cannot read " + src.string());
    std::FILE* f = std::fopen(src.c_str(), "rb");
    if (!f) return Refused("cannot read " + src.string());
    StorageResult r = Run(key, [&](CURL* c) {
      curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
      curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadFromFile);
      curl_easy_setopt(c, CURLOPT_READDATA, f);
      // With the length known up front libcurl sends it as Content-Length instead of using chunked
      // encoding over HTTP/1.1.
      curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
      curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
    });
    std::fclose(f);
    if (r.ok) r.bytes = int64_t(size);
    return r;
  }

  StorageResult Head(const std::string& key) override {
    if (!ValidKey(key)) return Refused("bad key");
    return Run(key, [](CURL* c) { curl_easy_setopt(c, CURLOPT_NOBODY, 1L); });
  }

 private:
  // The object's address, path-style, each part of the key escaped.
  std::string Url(CURL* c, const std::string& key) const {
    std::string url = m_s.endpoint + "/" + m_s.bucket;
    size_t start = 0;
    while (start < key.size()) {
      const size_t end = std::min(key.find('/', start), key.size());
      // Escaping part by part keeps the slashes: "Room/a b.save" becomes "/Room/a%20b.save". A
      // length of 0 would make curl_easy_escape measure the string itself, so this relies on
      // ValidKey having refused empty parts.
      char* part = curl_easy_escape(c, key.data() + start, int(end - start));
      url += "/";
      url += part ? part : "";
      curl_free(part);
      start = end + 1;
    }
    return url;
  }

  template <class Setup>
  StorageResult Run(const std::string& key, Setup setup) {
    StorageResult r;
    CURL* c = curl_easy_init();
    if (!c) return Refused("curl_easy_init failed");
    char errors[CURL_ERROR_SIZE] = {0};
    const std::string url = Url(c, key);
    const std::string sigv4 = "aws:amz:" + m_s.region + ":s3";
    const std::string user = m_s.accessKey + ":" + m_s.secretKey;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
    // Keeps libcurl from using signals for its timeouts, which does not suit a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // This limit covers the whole transfer, not just a silent spell: with the default, a file
    // still under way after 15 seconds ends in an error.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(m_s.timeout.count()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_s.timeout.count()));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Without an access key the request goes out unsigned.
    if (!m_s.accessKey.empty()) {
      curl_easy_setopt(c, CURLOPT_AWS_SIGV4, sigv4.c_str());
      curl_easy_setopt(c, CURLOPT_USERPWD, user.c_str());
    }
    // Leaves the body out of the signature, so an upload can be streamed without hashing the file
    // first. libcurl does not copy the list, so it is freed only after the transfer.
    struct curl_slist* headers = curl_slist_append(nullptr, "x-amz-content-sha256: UNSIGNED-PAYLOAD");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    setup(c);
    const CURLcode code = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);
    // HTTP errors do not end up here, as libcurl reports them as completed transfers. A transfer
    // cut off after its headers does, with ok false although status may already be 200.
    if (code != CURLE_OK) {
      r.error = errors[0] ? errors : curl_easy_strerror(code);
      return r;
    }
    // Redirects are not followed, so a 301 ends as a failure with the text "HTTP 301".
    r.ok = r.status >= 200 && r.status < 300;
    r.notFound = r.status == 404;
    if (!r.ok) r.error = "HTTP " + std::to_string(r.status);
    return r;
  }

  S3Settings m_s;
};

}  // namespace

std::unique_ptr<ObjectStorage> MakeFolderStorage(const fs::path& root) { return std::make_unique<FolderStorage>(root); }

std::unique_ptr<ObjectStorage> MakeS3Storage(const S3Settings& settings) { return std::make_unique<S3Storage>(settings); }

}  // namespace pt
