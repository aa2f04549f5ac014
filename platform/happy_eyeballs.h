// Happy Eyeballs (RFC 8305, simplified), shared by the backends: in which
// order and when the connection attempts to a name's addresses begin, and
// which one wins. Pure: each backend brings its clock, its sockets and its
// wait on them (io in RaceAttempts).
//
// The first address is tried at once. While no attempt has connected, the
// next begins 250 ms after the one before, the earlier ones going on; when
// the latest attempt fails, the next begins at once. The first attempt to
// connect wins. The race is lost when every address has failed, or at the
// deadline.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How long an attempt has to itself before the next begins beside it.
inline constexpr std::int64_t kAttemptDelayMilliseconds = 250;
// The longest wait between two looks at the deadline, which counts whole
// seconds and so cannot be waited on directly.
inline constexpr std::int64_t kDeadlineLookMilliseconds = 100;

enum class AttemptEnd { kPending, kConnected, kFailed };

class AttemptSchedule {
 public:
  explicit AttemptSchedule(std::size_t count) : count_(count) {}

  // Whether the next attempt is to begin at now (milliseconds).
  bool NextIsDue(std::int64_t now) const {
    return begun_ < count_ && (begun_ == 0 || latestFailed_ ||
                               now - latestBegun_ >= kAttemptDelayMilliseconds);
  }

  // Records the next attempt as begun at now; its index.
  std::size_t Begin(std::int64_t now) {
    latestBegun_ = now;
    latestFailed_ = false;
    ++pending_;
    return begun_++;
  }

  void Failed(std::size_t index) {
    --pending_;
    // Only the latest attempt's failure cuts its delay short: an earlier
    // one failing leaves the latest its 250 ms.
    if (index + 1 == begun_) {
      latestFailed_ = true;
    }
  }

  // True when every address has been tried and every attempt has failed.
  bool Exhausted() const { return begun_ == count_ && pending_ == 0; }

  // How long a wait at now may last: until the next attempt is due, and no
  // longer than a look at the deadline.
  std::int64_t WaitMilliseconds(std::int64_t now) const {
    if (begun_ == count_) {
      return kDeadlineLookMilliseconds;
    }
    return std::clamp<std::int64_t>(
        latestBegun_ + kAttemptDelayMilliseconds - now, 0,
        kDeadlineLookMilliseconds);
  }

 private:
  std::size_t count_;
  std::size_t begun_ = 0;
  std::size_t pending_ = 0;
  std::int64_t latestBegun_ = 0;
  bool latestFailed_ = false;
};

// Races connection attempts to count addresses; the index of the one that
// connected first, or nothing. io is the backend's:
//   std::int64_t Milliseconds()        a steady clock
//   bool DeadlinePassed()
//   AttemptEnd Begin(std::size_t i)    starts connecting to address i
//   void Wait(std::int64_t ms, Ended)  sleeps on the pending attempts for at
//                                      most ms, calling ended(i, connected)
//                                      for each that has finished
// io keeps the sockets: after the race it closes all but the winner's.
template <typename Io>
std::optional<std::size_t> RaceAttempts(std::size_t count, Io& io) {
  AttemptSchedule schedule(count);
  std::optional<std::size_t> winner;
  const auto ended = [&](std::size_t index, bool connected) {
    if (!connected) {
      schedule.Failed(index);
    } else if (!winner) {
      winner = index;
    }
  };
  while (!winner && !schedule.Exhausted() && !io.DeadlinePassed()) {
    const std::int64_t now = io.Milliseconds();
    if (schedule.NextIsDue(now)) {
      const std::size_t index = schedule.Begin(now);
      const AttemptEnd end = io.Begin(index);
      if (end != AttemptEnd::kPending) {
        ended(index, end == AttemptEnd::kConnected);
      }
      continue;
    }
    io.Wait(schedule.WaitMilliseconds(now), ended);
  }
  return winner;
}

// RFC 8305's cache at its smallest: the address that last won for a name
// goes first the next time, so that the second download of a check does not
// wait on a dead first address again. Address is a backend's: a
// sockaddr_storage `storage` (zeroed past its length) and its `length`.
template <typename Address>
class LastWinner {
 public:
  void PutFirst(const std::string& host,
                std::vector<Address>& addresses) const {
    if (host != host_) {
      return;
    }
    const auto same = std::find_if(
        addresses.begin(), addresses.end(), [this](const Address& address) {
          return address.length == winner_.length &&
                 std::memcmp(&address.storage, &winner_.storage,
                             static_cast<std::size_t>(address.length)) == 0;
        });
    if (same != addresses.end()) {
      std::rotate(addresses.begin(), same, same + 1);
    }
  }

  void Remember(const std::string& host, const Address& winner) {
    host_ = host;
    winner_ = winner;
  }

 private:
  std::string host_;
  Address winner_{};
};

}  // namespace platform
