#include "game/persistence/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace game {
namespace {

bool Fail(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
  return false;
}

}  // namespace

std::string AtomicFile::WriteTemp(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
  std::string pattern = path + ".tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    Fail(error, "cannot create a temporary file next to " + path, errno);
    return {};
  }
  const std::string temp(name.data());
  auto abandon = [&](const std::string& what) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    Fail(error, what + " " + temp, err);
    return std::string();
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("cannot write");
    }
    done += static_cast<std::size_t>(n);
  }
  // mkstemp creates the file readable by its owner only, like the files it replaces.
  if (::fdatasync(fd) != 0) return abandon("cannot flush");
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    Fail(error, "cannot close " + temp, err);
    return {};
  }
  return temp;
}

bool AtomicFile::Commit(const std::string& tempPath, const std::string& path, std::string* error) {
  if (std::rename(tempPath.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tempPath.c_str());
    return Fail(error, "cannot replace " + path, err);
  }
  return true;
}

bool AtomicFile::Write(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
  const std::string temp = WriteTemp(path, bytes, error);
  return !temp.empty() && Commit(temp, path, error);
}

}  // namespace game
