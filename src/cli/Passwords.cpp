/*
 * Gets passwords for the command line: the first line of a file or of standard input, or one typed
 * on the terminal with echo off. Each is turned into Windows-1252 engine text, and the plain
 * copies are wiped. Fd and TerminalMode are scope guards that close a descriptor and restore
 * terminal settings on every return path. OpenDocument hands the Document a provider callback
 * sharing an Answers record. After Open or AskPermission fails, that record tells whether a reason
 * was already printed, and each failure code is then worded with a hint. The Add functions
 * register the flags that fill PasswordOptions.
 */
#include "cli/Passwords.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "cli/CliSupport.h"
#include "crypto/DatabaseCrypto.h"
#include "crypto/Permissions.h"
#include "engine/Cp1252.h"

namespace corvane::cli {
namespace {

// The limit for both a file and a typed password. Buffers reserve one byte more, so the string
// never reallocates and leaves no unwiped copy behind.
constexpr std::size_t kMaxPasswordBytes = 4096;

// A file descriptor closed on scope exit.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    // Standard input is never closed, so reading the password from "-" leaves it open for the rest
    // of the process.
    if (fd_ >= 0 && fd_ != STDIN_FILENO) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Terminal settings put back on scope exit.
class TerminalMode {
 public:
  TerminalMode(int fd, const termios& saved) : fd_(fd), saved_(saved) {}
  // TCSAFLUSH also discards input typed but not yet read.
  ~TerminalMode() { ::tcsetattr(fd_, TCSAFLUSH, &saved_); }
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

 private:
  int fd_;
  termios saved_;
};

// Engine text is Windows-1252: typed or stored UTF-8 is converted when it
// can be, other bytes are used as they are. `text` is wiped.
void SetEnginePassword(std::string& text, SecureString& password) {
  // When the UTF-8 converts, the converted text is used; otherwise the raw bytes are. Both local
  // copies are wiped once assigned.
  std::string converted;
  converted.reserve(text.size() * 2 + 1);
  if (Utf8ToCp1252(text, converted, nullptr))
    password.Assign(converted);
  else
    password.Assign(text);
  SecureWipe(converted.data(), converted.size());
  SecureWipe(text.data(), text.size());
}

// Retries on EINTR and continues after partial writes; a write of zero bytes counts as failure.
bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads the password a user would name: from a file, or asked for.
bool ObtainPassword(const std::string& file, bool ask, const std::string& prompt,
                    const std::string& path, SecureString& password) {
  std::string why;
  const bool ok = !file.empty() ? ReadPasswordFile(file, password, why)
                                : ask && AskPassword(prompt, password, why);
  if (!ok && !why.empty()) Fail(path, why);
  return ok;
}

}  // namespace

void AddPasswordOptions(CLI::App& cmd, PasswordOptions& options, bool writes) {
  auto* file = cmd.add_option("--password-file", options.passwordFile,
                              writes ? "Decipher the records with the encryption password in the first line "
                                       "of FILE ('-' reads standard input); they are enciphered again when "
                                       "the file is saved. Needed to add a record where records are "
                                       "enciphered whole, and to change an enciphered value"
                                     : "Decipher the records in memory with the encryption password "
                                       "in the first line of FILE ('-' reads standard input); the "
                                       "database file is not changed")
                   ->type_name("FILE");
  // --password excludes --password-file, so one source is named at most.
  cmd.add_flag("--password", options.askPassword,
               "Ask for the encryption password on the terminal (not echoed)")
      ->excludes(file);
  // Every command given encryption options also gets the permission ones.
  AddPermissionPasswordOptions(cmd, options);
}

void AddPermissionPasswordOptions(CLI::App& cmd, PasswordOptions& options) {
  auto* file = cmd.add_option("--open-password-file,--permission-password-file", options.openPasswordFile,
                              "The permission password, for a database that asks for it before it is "
                              "opened or before records are added, edited or deleted, in the first line "
                              "of FILE ('-' reads standard input)")
                   ->type_name("FILE");
  cmd.add_flag("--open-password", options.askOpenPassword,
               "Ask for the permission password on the terminal (not echoed)")
      ->excludes(file);
}

// Reads in 256-byte chunks until the first newline or end of file. Bytes after the newline are
// ignored: "secret\r\nmore" gives "secret".
bool ReadPasswordFile(const std::string& file, SecureString& password, std::string& why) {
  password.Clear();
  Fd fd(file == "-" ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    why = "cannot read the password file " + file + ": " + std::strerror(errno);
    return false;
  }
  std::string line;
  line.reserve(kMaxPasswordBytes + 1);
  std::array<char, 256> buffer{};
  bool done = false;
  while (!done) {
    const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = "cannot read the password file " + file + ": " + std::strerror(errno);
      SecureWipe(line.data(), line.size());
      return false;
    }
    // End of file without a newline: the bytes so far are the password.
    if (n == 0) break;
    for (ssize_t i = 0; i < n && !done; ++i) {
      if (buffer[i] == '\n') {
        done = true;
      } else if (line.size() < kMaxPasswordBytes) {
        line.push_back(buffer[i]);
      } else {
        why = "the password in " + file + " is longer than 4096 bytes";
        SecureWipe(line.data(), line.size());
        SecureWipe(buffer.data(), buffer.size());
        return false;
      }
    }
  }
  SecureWipe(buffer.data(), buffer.size());
  // One trailing CR is dropped, for files with CRLF line ends.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) {
    // done tells an empty first line from a file with no line at all.
    why = done ? "the first line of the password file " + file + " is empty"
               : "the password file " + file + " is empty";
    return false;
  }
  SetEnginePassword(line, password);
  return true;
}

// Uses /dev/tty, not standard input, so the prompt works while standard input is piped.
bool AskPassword(const std::string& prompt, SecureString& password, std::string& why) {
  password.Clear();
  Fd tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  termios saved{};
  // No controlling terminal, or a descriptor that is not a terminal, gives the same message
  // pointing to a password file.
  if (tty.get() < 0 || ::tcgetattr(tty.get(), &saved) != 0) {
    why = "there is no terminal to ask for the password on (use a password file)";
    return false;
  }
  std::string line;
  line.reserve(kMaxPasswordBytes + 1);
  bool ok = false;
  {
    // Byte by byte, without echo and with Ctrl-C read as a key, so that an
    // interrupted prompt still puts the terminal back.
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG));
    // VMIN 1 and VTIME 0: each read waits for exactly one byte.
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    // Constructed before the mode is changed, so the saved settings are written back on every exit
    // from this block, the early return included.
    TerminalMode restore(tty.get(), saved);
    if (::tcsetattr(tty.get(), TCSAFLUSH, &quiet) != 0) {
      why = "cannot turn off echo on the terminal";
      return false;
    }
    WriteAll(tty.get(), prompt);
    for (;;) {
      char c = 0;
      const ssize_t n = ::read(tty.get(), &c, 1);
      if (n < 0 && errno == EINTR) continue;
      // A read error, end of input, Ctrl-C (0x03) or Ctrl-D (0x04) on an empty line cancels.
      // Ctrl-D after other input is kept as a byte.
      if (n <= 0 || c == 0x03 || (c == 0x04 && line.empty())) break;  // cancelled
      if (c == '\r' || c == '\n') {
        ok = true;
        break;
      }
      if (c == 0x7F || c == 0x08) {
        // Backspace removes a whole UTF-8 character.
        while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80)
          line.pop_back();
        if (!line.empty()) line.pop_back();
        continue;
      }
      if (c == 0x15) {  // Ctrl-U clears the line
        SecureWipe(line.data(), line.size());
        line.clear();
        continue;
      }
      // Bytes past 4096 are dropped silently, while a file that long is refused.
      if (line.size() < kMaxPasswordBytes) line.push_back(c);
    }
    // Enter was not echoed, so the newline is written to end the prompt's line.
    WriteAll(tty.get(), "\n");
  }
  if (!ok) {
    SecureWipe(line.data(), line.size());
    why = "no password was entered";
    return false;
  }
  SetEnginePassword(line, password);
  return true;
}

namespace {

// What the command line answers when the document asks for a password.
// Shared by the document's provider, which outlives the open.
struct Answers {
  PasswordOptions options;
  std::string path;
  // Changed by OpenDocument between the open and the permission check; the provider reads it each
  // time it is called.
  std::string permissionPrompt;
  bool printed = false;       // a permission password could not be had and the reason is out
  bool noEncryption = false;  // the encryption password was named but could not be had
};

// The lambda holds its own shared_ptr, so Answers lives as long as the document keeps the
// provider, and OpenDocument still sees what the calls set.
PasswordProvider Provider(const std::shared_ptr<Answers>& answers) {
  return [answers](PasswordKind kind, SecureString& password) {
    const PasswordOptions& options = answers->options;
    if (kind == PasswordKind::kPermission) {
      const bool given = !options.openPasswordFile.empty() || options.askOpenPassword;
      // Asked for on a terminal even when not named on the command line.
      const bool ask = options.askOpenPassword || (!given && ::isatty(STDIN_FILENO));
      if (!given && !ask) return false;
      // Every failing path of ReadPasswordFile and AskPassword sets why, so a failure here means a
      // reason was printed.
      answers->printed =
          !ObtainPassword(options.openPasswordFile, ask, answers->permissionPrompt, answers->path, password);
      return !answers->printed;
    }
    // No encryption option: false, and the values stay enciphered because of openLocked.
    if (options.passwordFile.empty() && !options.askPassword) return false;
    answers->noEncryption = !ObtainPassword(options.passwordFile, options.askPassword,
                                            "Encryption password for " + answers->path + ": ", answers->path,
                                            password);
    return !answers->noEncryption;
  };
}

// The refusal of an operation's permission, as the command line says it.
void FailPermission(const std::string& path, const Result& refused, bool printed) {
  // A missing permission password whose reason is already out stays silent. Otherwise the
  // message's final period is dropped and the option hint is appended: "Password needed." becomes
  // "Password needed (give it ...)".
  if (refused.code == kPermissionPasswordMissing) {
    if (printed) return;
    std::string text = refused.message;
    if (!text.empty() && text.back() == '.') text.pop_back();
    Fail(path, text + " (give it with --open-password-file FILE or --open-password)");
    return;
  }
  Fail(path, refused.message);
}

}  // namespace

// Returns null after printing the reason. A negative operation only opens; otherwise that
// operation's permission is asked for too.
std::unique_ptr<Document> OpenDocument(EngineContext& context, const std::string& path,
                                       const PasswordOptions& options, int operation) {
  auto answers = std::make_shared<Answers>();
  answers->options = options;
  answers->path = path;
  answers->permissionPrompt = "Password to open " + path + ": ";
  DocumentQuestions questions;
  questions.passwords = Provider(answers);
  questions.openLocked = true;  // values stay enciphered and shown marked
  auto doc = std::make_unique<Document>(context);
  const Result opened = doc->Open(path, questions);
  if (!opened) {
    // Each refusal is worded with the option or the password it concerns; other failures go
    // through OpenFailureText.
    if (opened.code == kPermissionPasswordMissing) {
      if (!answers->printed)
        Fail(path, "Access Denied: This Database asks for its password before it is opened (give it "
                   "with --open-password-file FILE or --open-password)");
    } else if (opened.code == kPermissionPasswordWrong) {
      Fail(path, opened.message + " (the permission password)");
    } else if (opened.code == kEncryptionPasswordWrong) {
      Fail(path, opened.message + " (the encryption password)");
    } else if (opened.code == kOpenDenied) {
      Fail(path, opened.message);
    } else {
      Fail(path, OpenFailureText(opened, path));
    }
    return nullptr;
  }
  // The open succeeded, but a named encryption password could not be had and its reason is out, so
  // the document is not used.
  if (answers->noEncryption) return nullptr;
  // Records that could not be deciphered are reported, but the document is still returned.
  if (doc->RecordsNotDeciphered() > 0)
    std::cerr << "corvane-cli: " << path << ": " << doc->RecordsNotDeciphered()
              << " record(s) could not be deciphered and are shown as stored\n";
  WarnIfDamaged(path, doc->Problems());
  if (operation < 0) return doc;
  // The permission check asks with a different prompt than the open, which the provider picks up
  // through the shared record.
  answers->permissionPrompt = "Password for " + path + ": ";
  if (const Result permitted = doc->AskPermission(operation); !permitted) {
    FailPermission(path, permitted, answers->printed);
    return nullptr;
  }
  return doc;
}

}  // namespace corvane::cli

namespace corvane::cli {

// Only prints the hint to standard error; the document and exit code are not touched.
void NoteEnciphered(const std::string& path) {
  std::cerr << "corvane-cli: " << path
            << ": some values are enciphered and shown as [enciphered]; a password is needed to "
               "read them (--password-file FILE or --password)\n";
}

}  // namespace corvane::cli
