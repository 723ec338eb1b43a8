// A blocking call (a request to a device that may take seconds) made on a
// thread of its own while the calling window's events go on being handled,
// so that nothing freezes; answers the call's result.
#pragma once

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

namespace corvane::app {

template <typename Result>
Result CallInBackground(const std::function<Result()>& call) {
  Result result{};
  std::atomic<bool> done{false};
  QEventLoop loop;
  std::thread worker([&] {
    result = call();
    done = true;
  });
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done.load()) loop.quit();
  });
  poll.start();
  if (!done.load()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  return result;
}

}  // namespace corvane::app
