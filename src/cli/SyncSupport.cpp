/*
 * Builds the state the sync commands share and answers small questions about users and the
 * terminal. SyncContext opens the settings store, and its settings and users objects are built on
 * that same store, so store_ must stay declared before them.
 */
#include "cli/SyncSupport.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

namespace corvane::cli {

// Every problem the store reports becomes one prefixed, flushed line on standard error.
SyncContext::SyncContext()
    : store_(JsonSettingsStore::DefaultPath(),
             [](const std::string& line) { std::cerr << "corvane-cli: " << line << "\n" << std::flush; }),
      settings_(store_),
      users_(store_) {}

std::vector<UserKind> KindsOfUser(const SyncUsers& users, const std::string& name) {
  std::vector<UserKind> kinds;
  const auto iphone = users.IPhoneUsers();
  if (std::find(iphone.begin(), iphone.end(), name) != iphone.end()) kinds.push_back(UserKind::kIPhone);
  if (FindAndroidUser(users, name)) kinds.push_back(UserKind::kAndroid);
  return kinds;
}

std::optional<AndroidUser> FindAndroidUser(const SyncUsers& users, const std::string& name) {
  for (const AndroidUser& user : users.AndroidUsers())
    if (user.name == name) return user;
  return std::nullopt;
}

bool Interactive() { return ::isatty(STDIN_FILENO) && ::isatty(STDERR_FILENO); }

int AskOnTerminal(const std::string& title, const std::string& message,
                  const std::vector<std::string>& buttons, int fallback) {
  std::cerr << "\n" << title << "\n" << message << "\n";
  for (std::size_t i = 0; i < buttons.size(); ++i) std::cerr << "  " << i + 1 << ") " << buttons[i] << "\n";
  // Five tries: text stoi rejects, and numbers out of range, ask again. With three buttons, "4"
  // then "2" answers index 1.
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::cerr << "Choose 1-" << buttons.size() << ": " << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) return fallback;
    try {
      const int n = std::stoi(line);
      if (n >= 1 && n <= static_cast<int>(buttons.size())) return n - 1;
    } catch (const std::exception&) {
    }
  }
  return fallback;
}

}  // namespace corvane::cli
