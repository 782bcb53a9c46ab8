// The desktop picker runs the native chooser in the helper `casino-file-chooser` (beside the
// running program), reading its answer through a pipe polled once per frame.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/log.h"
#include "engine/routine.h"
#include "platform/gallery/gallery.h"

extern char** environ;

namespace platform {
namespace {

// If the link cannot be read, the bare name is used. posix_spawn does not search PATH, so that
// name is resolved against the working directory.
std::filesystem::path HelperPath() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path("casino-file-chooser")
            : self.parent_path() / "casino-file-chooser";
}

class DesktopGalleryPicker : public GalleryPicker, private engine::FramePoller {
 public:
  // The helper is terminated and then waited for, so that it does not outlive the picker or remain
  // as a zombie.
  ~DesktopGalleryPicker() override {
    if (child_ > 0) {
      kill(child_, SIGTERM);
      waitpid(child_, nullptr, 0);
    }
    if (pipe_ >= 0) close(pipe_);
    if (polling_) engine::RemoveFramePoller(this);
  }

  GalleryWait<GalleryPermission> RequestPermission() override {
    auto answer = std::make_shared<detail::GalleryAnswer<GalleryPermission>>();
    // An answer that is already done lets the awaiting routine continue without suspending.
    answer->done = true;
    answer->value = GalleryPermission::Granted;
    return GalleryWait(answer);
  }

  GalleryWait<PickAnswer> PickImage(const std::string& mime, const std::string&) override {
    auto answer = std::make_shared<detail::GalleryAnswer<PickAnswer>>();
    // One chooser at a time: child_ stays set until PollFrame has reaped the helper. A second
    // request gets the default value, which reads as a cancel.
    if (child_ > 0) {
      engine::Log::Warning("gallery: a file chooser is already open");
      answer->done = true;
      return GalleryWait(answer);
    }
    int fds[2];
    // Both ends close on exec, but the dup2 copy on standard output does not, so the helper
    // inherits just that one.
    if (pipe2(fds, O_CLOEXEC) != 0) {
      engine::Log::Error(std::string("gallery: no pipe for the chooser: ") + std::strerror(errno));
      answer->done = true;
      return GalleryWait(answer);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const std::string helper = HelperPath().string();
    std::vector<char*> argv{const_cast<char*>(helper.c_str()), const_cast<char*>(mime.c_str()),
                            nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the read end would never report end of output.
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      engine::Log::Error("gallery: cannot start " + helper + ": " + std::strerror(rc));
      answer->done = true;
      return GalleryWait(answer);
    }
    // An open chooser has nothing to read yet; without this flag the read in PollFrame would block
    // the frame.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    child_ = pid;
    pipe_ = fds[0];
    output_.clear();
    pending_ = answer;
    // The poller is added once and stays until destruction; between picks PollFrame returns at its
    // first check.
    if (!polling_) {
      polling_ = true;
      engine::AddFramePoller(this);
    }
    return GalleryWait(answer);
  }

 private:
  void PollFrame() override {
    if (pipe_ < 0) return;
    char buffer[4096];
    for (;;) {
      ssize_t n = read(pipe_, buffer, sizeof buffer);
      if (n > 0) {
        output_.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      // The chooser is still open or the read was interrupted. Bytes received so far stay in
      // output_ for the next frame.
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
      break;  // end of output: the chooser has closed
    }
    close(pipe_);
    pipe_ = -1;
    int status = 0;
    waitpid(child_, &status, 0);
    // child_, pipe_ and pending_ are all reset before Complete, because the routine it resumes may
    // call PickImage again at once.
    child_ = 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
      engine::Log::Warning("gallery: no file chooser can open here");
    }
    // The helper ends the path with a newline, so "/a/b.png\n" becomes "/a/b.png". No output at
    // all is a cancel.
    while (!output_.empty() && (output_.back() == '\n' || output_.back() == '\r'))
      output_.pop_back();
    auto pending = std::exchange(pending_, nullptr);
    if (pending) pending->Complete(output_.empty() ? PickAnswer{} : PickAnswer{output_});
  }

  pid_t child_ = 0;
  int pipe_ = -1;
  std::string output_;
  std::shared_ptr<detail::GalleryAnswer<PickAnswer>> pending_;
  bool polling_ = false;
};

}  // namespace

std::unique_ptr<GalleryPicker> CreateDesktopGalleryPicker() {
  return std::make_unique<DesktopGalleryPicker>();
}

}  // namespace platform
