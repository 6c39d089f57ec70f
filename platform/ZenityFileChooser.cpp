// Starting zenity, reading its answer and reaping it.
#include "platform/ZenityFileChooser.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

ZenityFileChooser::~ZenityFileChooser() { Stop(); }

// Walks the colon-separated folders in order and returns the first match. An empty element stands
// for the current folder, so "/usr/bin::/bin" tries "/usr/bin", "." and "/bin".
std::string ZenityFileChooser::Find() {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The bound is inclusive so that a trailing colon still counts: in "/bin:" start reaches 5, the
  // string's size, and one more round tries ".".
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/zenity";
    struct stat info;
    // A folder named zenity can pass the X_OK test too, hence the check for a regular file.
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return "";
}

std::vector<std::string> ZenityFileChooser::Arguments(const FileRequest& request) {
  std::vector<std::string> arguments = {"zenity", "--file-selection"};
  if (!request.title.empty()) arguments.push_back("--title=" + request.title);
  if (request.save) {
    arguments.push_back("--save");
    arguments.push_back("--confirm-overwrite");
  }
  // A folder given with its slash opens in it; with a name after it, offers the name.
  std::string start = request.folder.empty() ? std::string() : request.folder + "/";
  // Folder "/home/a" and name "x.pose" give "/home/a/x.pose" when saving and "/home/a/" when
  // opening.
  if (request.save) start += request.name;
  if (!start.empty()) arguments.push_back("--filename=" + start);
  if (!request.endings.empty()) {
    std::string filter = (request.filterName.empty() ? "Files" : request.filterName) + " |";
    // Filter name "Poses" with the ending ".pose" becomes "Poses | *.pose".
    for (const std::string& ending : request.endings) filter += " *" + ending;
    arguments.push_back("--file-filter=" + filter);
    arguments.push_back("--file-filter=All files | *");
  }
  return arguments;
}

bool ZenityFileChooser::Start(const FileRequest& request, std::string* error) {
  // There is one child and one pipe per object, so an earlier chooser is ended and reaped before
  // its pid and descriptor are overwritten.
  Stop();
  const std::string program = Find();
  if (program.empty()) {
    *error = "zenity is not on PATH";
    return false;
  }
  const std::vector<std::string> arguments = Arguments(request);
  std::vector<char*> argv;
  // These pointers lead into the strings of arguments, which must stay alive and unchanged until
  // execv. Building them before fork leaves the child nothing to allocate.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int pipeEnds[2];
  // Close-on-exec keeps the pipe's own descriptors out of zenity; the copy that dup2 puts on
  // standard output does not inherit the flag and stays open.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    *error = std::string("can't make a pipe: ") + std::strerror(errno);
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    *error = std::string("can't start zenity: ") + std::strerror(errno);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return false;
  }
  if (pid == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    execv(program.c_str(), argv.data());
    // _exit skips the exit handlers and the stdio buffers copied from the parent, which exit would
    // run and flush a second time. Poll reports the 127 as a failure.
    _exit(127);
  }
  close(pipeEnds[1]);
  // Read as it comes, so that the frames go on while the user chooses.
  fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
  child = pid;
  output = pipeEnds[0];
  answer.clear();
  return true;
}

// Collects what has arrived, then asks without blocking whether the child has ended. The exit
// status decides the result, not the end of the pipe, so it has to be called repeatedly until it
// stops returning kRunning.
ChooserState ZenityFileChooser::Poll(std::string* path, std::string* error) {
  if (child < 0) return ChooserState::kIdle;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(output, buffer, sizeof buffer);
    if (got > 0) {
      answer.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // Either the pipe is empty for now or its writer has closed it; waitpid below tells whether
    // the program is done.
    break;
  }
  int status = 0;
  const pid_t done = waitpid(child, &status, WNOHANG);
  if (done == 0) return ChooserState::kRunning;
  // Whatever it wrote before it ended is in the pipe still.
  for (ssize_t got; (got = read(output, buffer, sizeof buffer)) > 0;) {
    answer.append(buffer, static_cast<size_t>(got));
  }
  close(output);
  output = -1;
  child = -1;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  if (code == 0 && !answer.empty()) {
    *path = answer;
    return ChooserState::kChosen;
  }
  // zenity ends with 1 when the user cancels or closes its window.
  if (code == 1 || code == 0) return ChooserState::kCancelled;
  *error = code < 0 ? "zenity was stopped by a signal" : "zenity ended with status " + std::to_string(code);
  return ChooserState::kFailed;
}

// The wait after the signal blocks until the child is gone, so no zombie remains. Poll sets child
// to -1 once it has reaped it, which keeps the signal from reaching a reused pid.
void ZenityFileChooser::Stop() {
  if (child > 0) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }
  if (output >= 0) close(output);
  child = -1;
  output = -1;
}
