#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <array>
#include <utility>
#include <cerrno>

#include "platform/OsError.h"

extern char** environ;

namespace qel::platform {
namespace {

struct TPipe {
  TFileDescriptor Read;
  TFileDescriptor Write;
};

std::uint32_t MakePipe(TPipe& pipe) {
  int ends[2] = {-1, -1};
  // Close-on-exec: only the ends duplicated onto the child's streams reach it.
  if (::pipe2(ends, O_CLOEXEC) != 0) return LastOSError();
  pipe.Read = TFileDescriptor(ends[0]);
  pipe.Write = TFileDescriptor(ends[1]);
  return 0;
}

// The spawn's attribute and action objects, destroyed with this.
class TSpawnSetup {
 public:
  TSpawnSetup() {
    fActionsError = posix_spawn_file_actions_init(&fActions);
    fAttributesError = posix_spawnattr_init(&fAttributes);
  }
  TSpawnSetup(const TSpawnSetup&) = delete;
  TSpawnSetup& operator=(const TSpawnSetup&) = delete;
  ~TSpawnSetup() {
    if (fAttributesError == 0) posix_spawnattr_destroy(&fAttributes);
    if (fActionsError == 0) posix_spawn_file_actions_destroy(&fActions);
  }
  [[nodiscard]] int Error() const noexcept { return fActionsError != 0 ? fActionsError : fAttributesError; }
  posix_spawn_file_actions_t* Actions() noexcept { return &fActions; }
  posix_spawnattr_t* Attributes() noexcept { return &fAttributes; }

 private:
  posix_spawn_file_actions_t fActions{};
  posix_spawnattr_t fAttributes{};
  int fActionsError = 0;
  int fAttributesError = 0;
};

}  // namespace

std::uint32_t SpawnChild(const std::string& path, const std::vector<std::string>& arguments,
                         const TSpawnOptions& options, TSpawnedChild& child) {
  std::vector<std::string> strings;
  strings.reserve(arguments.size() + 1);
  strings.push_back(path);
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(strings.size() + 1);
  for (std::string& text : strings) argv.push_back(text.data());
  argv.push_back(nullptr);

  TPipe input, output, error;
  if (options.RedirectInput)
    if (const std::uint32_t failed = MakePipe(input); failed != 0) return failed;
  if (options.RedirectOutput)
    if (const std::uint32_t failed = MakePipe(output); failed != 0) return failed;
  if (options.RedirectError)
    if (const std::uint32_t failed = MakePipe(error); failed != 0) return failed;

  TSpawnSetup setup;
  int result = setup.Error();
  if (result == 0 && options.RedirectInput)
    result = posix_spawn_file_actions_adddup2(setup.Actions(), input.Read.Get(), STDIN_FILENO);
  if (result == 0 && options.RedirectOutput)
    result = posix_spawn_file_actions_adddup2(setup.Actions(), output.Write.Get(), STDOUT_FILENO);
  if (result == 0 && options.RedirectError)
    result = posix_spawn_file_actions_adddup2(setup.Actions(), error.Write.Get(), STDERR_FILENO);
  for (const auto& [redirected, stream] : {std::pair{options.RedirectInput, STDIN_FILENO},
                                          std::pair{options.RedirectOutput, STDOUT_FILENO},
                                          std::pair{options.RedirectError, STDERR_FILENO}})
    if (result == 0 && options.DiscardOthers && !redirected)
      result = posix_spawn_file_actions_addopen(setup.Actions(), stream, "/dev/null", O_RDWR, 0);
  if (result == 0 && !options.WorkingFolder.empty())
    result = posix_spawn_file_actions_addchdir_np(setup.Actions(), options.WorkingFolder.c_str());
  if (result == 0 && options.OwnGroup) result = posix_spawnattr_setpgroup(setup.Attributes(), 0);
  if (result == 0 && options.OwnGroup) result = posix_spawnattr_setflags(setup.Attributes(), POSIX_SPAWN_SETPGROUP);
  pid_t pid = 0;
  if (result == 0) result = posix_spawn(&pid, path.c_str(), setup.Actions(), setup.Attributes(), argv.data(), environ);
  if (result != 0) return WinErrorFromErrno(result);
  // The child's ends are the child's alone now: the reader sees the end of
  // output once the child (and whatever it passed them on to) closes them.
  child.ProcessId = pid;
  child.Input = std::move(input.Write);
  child.Output = std::move(output.Read);
  child.Error = std::move(error.Read);
  return 0;
}

std::uint32_t ReadPipesToEnd(TFileDescriptor& output, TFileDescriptor& error, const std::size_t chunkBytes,
                             const std::function<void(TChildStream, std::string_view)>& onChunk) {
  std::vector<char> buffer(chunkBytes == 0 ? 1 : chunkBytes);
  const std::array<std::pair<TFileDescriptor*, TChildStream>, 2> pipes{
      {{&output, TChildStream::Output}, {&error, TChildStream::Error}}};
  for (;;) {
    std::array<pollfd, 2> entries{};
    std::array<std::size_t, 2> owners{};
    nfds_t count = 0;
    for (std::size_t i = 0; i < pipes.size(); ++i) {
      if (!pipes[i].first->IsOpen()) continue;
      entries[count] = pollfd{pipes[i].first->Get(), POLLIN, 0};
      owners[count++] = i;
    }
    if (count == 0) return 0;
    if (::poll(entries.data(), count, -1) < 0) {
      if (errno == EINTR) continue;
      return LastOSError();
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (entries[i].revents == 0) continue;
      auto& [pipe, stream] = pipes[owners[i]];
      const ssize_t read = ::read(pipe->Get(), buffer.data(), buffer.size());
      if (read > 0) {
        onChunk(stream, std::string_view(buffer.data(), static_cast<std::size_t>(read)));
      } else if (read == 0) {
        pipe->Close();
      } else if (errno != EINTR && errno != EAGAIN) {
        const std::uint32_t failed = LastOSError();
        pipe->Close();
        return failed;
      }
    }
  }
}

}  // namespace qel::platform
