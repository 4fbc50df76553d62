/*
 * Runs a program to its end and returns its exit code with all it wrote to standard output and
 * standard error. RunProcess names two files in the scratch folder, the platform's Run points the
 * child's output at them and waits, and Slurp reads them back before they are removed. The file
 * names are fixed, so runs that overlap need separate scratch folders.
 */
#include "run_process.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
// clang-format off
#include <windows.h>
// clang-format on
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tavrel::testing {
namespace fs = std::filesystem;
namespace {

fs::path FromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// Binary mode keeps line endings as written. A file that cannot be opened gives an empty string.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

#ifdef _WIN32

// The quoting that CommandLineToArgvW and the C runtime undo.
std::wstring Quoted(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: there they are doubled and one more escapes the
    // quote, so one backslash and a quote become three and a quote.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // Doubled so that a trailing backslash does not escape the closing quote.
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// The caller must close the handle. TRUE in the attributes is what lets a child inherit it.
HANDLE Inheritable(const fs::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path.string());
  return handle;
}

int Run(const std::string& program, const std::vector<std::string>& args,
        const std::string& workingFolder, const fs::path& out, const fs::path& err) {
  std::wstring command = Quoted(FromUtf8(program).wstring());
  for (const std::string& arg : args) command += L" " + Quoted(FromUtf8(arg).wstring());
  HANDLE in = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE outFile = Inheritable(out, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE errFile = Inheritable(err, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = outFile;
  startup.hStdError = errFile;
  PROCESS_INFORMATION process{};
  const std::wstring folder = FromUtf8(workingFolder).wstring();
  // CreateProcessW may write to the command line, so it gets the string's own buffer. The TRUE
  // makes the child inherit the three handles.
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      folder.c_str(), &startup, &process);
  // The child has its own copies, so these are closed whether or not it started.
  CloseHandle(in);
  CloseHandle(outFile);
  CloseHandle(errFile);
  if (!started) throw std::runtime_error("cannot start " + program);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

#else

int Run(const std::string& program, const std::vector<std::string>& args,
        const std::string& workingFolder, const fs::path& out, const fs::path& err) {
  // Built before fork, so the child need not allocate. The pointers refer to the caller's strings,
  // and execv needs the closing null.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    // The output files are opened before chdir, so a relative scratch path counts from the
    // parent's folder, but a relative program path from the working folder.
    const int in = open("/dev/null", O_RDONLY);
    const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || outFile < 0 || errFile < 0 || dup2(in, 0) < 0 || dup2(outFile, 1) < 0 ||
        dup2(errFile, 2) < 0 || chdir(workingFolder.c_str()) != 0) {
      // _exit skips the exit handlers and stdio buffers copied from the parent. A failed setup or
      // execv thus shows up as exit code 127.
      _exit(127);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  // A child ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

}  // namespace

ProcessRun RunProcess(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingFolder, const std::string& scratchFolder) {
  const fs::path out = FromUtf8(scratchFolder) / "stdout.txt";
  const fs::path err = FromUtf8(scratchFolder) / "stderr.txt";
  // Braces evaluate their items left to right, so the program has finished before its output is
  // read.
  ProcessRun run{Run(program, args, workingFolder, out, err), Slurp(out), Slurp(err)};
  std::error_code ec;
  // With an error code, a failed removal does not throw and the result is still returned.
  fs::remove(out, ec);
  fs::remove(err, ec);
  return run;
}

}  // namespace tavrel::testing
