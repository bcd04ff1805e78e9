#include "game/persistence/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"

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
  // The rename lives in the folder's entries: sync them too, so a power cut
  // after this point cannot bring the old file back. The new content is in
  // place either way, so a folder that cannot be synced is only a warning.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || (::fsync(dir) != 0 && errno != EINVAL)) {
    const int err = errno;
    engine::Log::Warning("cannot sync the folder of " + path + ": " + std::strerror(err));
  }
  if (dir >= 0) ::close(dir);
  return true;
}

bool AtomicFile::Write(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
  const std::string temp = WriteTemp(path, bytes, error);
  return !temp.empty() && Commit(temp, path, error);
}

}  // namespace game
