// The Happy Eyeballs race over a simulated network: each address connects,
// fails or stays silent after a set time, the clock moves only in the waits,
// and the test reads which attempt began when and which one won.
#include "platform/happy_eyeballs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::AttemptEnd;

constexpr std::int64_t kNever = -1;
constexpr std::int64_t kDeadline = 10000;  // the caller's 10 seconds

// What an address does once an attempt to it begins.
struct Address {
  AttemptEnd end;  // kPending: silent for ever (a dropped SYN)
  std::int64_t after = 0;
};
Address Connects(std::int64_t after) { return {AttemptEnd::kConnected, after}; }
Address Fails(std::int64_t after) { return {AttemptEnd::kFailed, after}; }
Address Silent() { return {AttemptEnd::kPending}; }

struct Outcome {
  std::vector<std::int64_t> begunAt;  // per address; kNever when not begun
  std::optional<std::size_t> winner;
  std::int64_t endedAt = 0;
};

class SimulatedNetwork {
 public:
  explicit SimulatedNetwork(std::vector<Address> addresses)
      : addresses_(std::move(addresses)), begunAt_(addresses_.size(), kNever) {}

  std::int64_t Milliseconds() const { return now_; }
  bool DeadlinePassed() const { return now_ >= kDeadline; }

  AttemptEnd Begin(std::size_t index) {
    if (begunAt_[index] != kNever) {
      ADD_FAILURE() << "address " << index << " begun twice";
    }
    begunAt_[index] = now_;
    const Address& address = addresses_[index];
    return address.end != AttemptEnd::kPending && address.after == 0
               ? address.end
               : AttemptEnd::kPending;
  }

  template <typename Ended>
  void Wait(std::int64_t milliseconds, Ended ended) {
    EXPECT_GT(milliseconds, 0);
    EXPECT_LE(milliseconds, platform::kDeadlineLookMilliseconds);
    // Up to the wait's end or the first attempt that finishes within it.
    std::int64_t wakeAt = now_ + milliseconds;
    for (std::size_t i = 0; i < addresses_.size(); ++i) {
      if (Pending(i)) {
        wakeAt = std::min(wakeAt, EndsAt(i));
      }
    }
    now_ = wakeAt;
    for (std::size_t i = 0; i < addresses_.size(); ++i) {
      if (Pending(i) && EndsAt(i) <= now_) {
        reported_.push_back(i);
        ended(i, addresses_[i].end == AttemptEnd::kConnected);
      }
    }
  }

  Outcome Race() {
    Outcome outcome;
    outcome.winner = platform::RaceAttempts(addresses_.size(), *this);
    outcome.begunAt = begunAt_;
    outcome.endedAt = now_;
    return outcome;
  }

 private:
  std::int64_t EndsAt(std::size_t i) const {
    return addresses_[i].end == AttemptEnd::kPending
               ? std::numeric_limits<std::int64_t>::max()
               : begunAt_[i] + addresses_[i].after;
  }
  bool Pending(std::size_t i) const {
    return begunAt_[i] != kNever && addresses_[i].after > 0 &&
           std::find(reported_.begin(), reported_.end(), i) == reported_.end();
  }

  std::vector<Address> addresses_;
  std::vector<std::int64_t> begunAt_;
  std::vector<std::size_t> reported_;
  std::int64_t now_ = 0;
};

// The deadline counts whole seconds of another clock: the race sees it at
// its first look after it.
bool EndedAtTheDeadline(const Outcome& outcome) {
  return outcome.endedAt >= kDeadline &&
         outcome.endedAt < kDeadline + platform::kDeadlineLookMilliseconds;
}

std::string Describe(const Outcome& outcome) {
  std::ostringstream text;
  text << "begun at";
  for (const std::int64_t at : outcome.begunAt) {
    text << ' ' << (at == kNever ? std::string("-") : std::to_string(at));
  }
  text << "; winner "
       << (outcome.winner ? std::to_string(*outcome.winner) : "none") << " at ";
  if (EndedAtTheDeadline(outcome)) {
    text << "the deadline";
  } else {
    text << outcome.endedAt;
  }
  return text.str();
}

struct Row {
  const char* what;
  std::vector<Address> addresses;
  // Written out by hand: "begun at 0 250 -; winner 1 at 280".
  const char* expected;
};

TEST(HappyEyeballs, BeginsEachAttemptAtItsTimeAndTakesTheFirstToConnect) {
  const Row rows[] = {
      {"no address", {}, "begun at; winner none at 0"},
      {"one address, there at once",
       {Connects(0)},
       "begun at 0; winner 0 at 0"},
      {"the first within its delay keeps the second unbegun",
       {Connects(100), Connects(1)},
       "begun at 0 -; winner 0 at 100"},
      {"a silent first: the second 250 ms later",
       {Silent(), Connects(30)},
       "begun at 0 250; winner 1 at 280"},
      {"a first refused at once: the second at once",
       {Fails(0), Connects(10)},
       "begun at 0 0; winner 1 at 10"},
      {"a first refused late: the second when it fails",
       {Fails(100), Connects(10)},
       "begun at 0 100; winner 1 at 110"},
      {"the first goes on after the second begins, and may win",
       {Connects(400), Silent()},
       "begun at 0 250; winner 0 at 400"},
      {"the second overtakes a slow first",
       {Connects(600), Connects(100), Connects(1)},
       "begun at 0 250 -; winner 1 at 350"},
      {"an earlier failure leaves the latest its delay",
       {Fails(300), Silent(), Connects(5)},
       "begun at 0 250 500; winner 2 at 505"},
      {"three silent, the fourth answers",
       {Silent(), Silent(), Silent(), Connects(20)},
       "begun at 0 250 500 750; winner 3 at 770"},
      {"all refused: lost as soon as the last fails",
       {Fails(0), Fails(0), Fails(40)},
       "begun at 0 0 0; winner none at 40"},
      {"all silent: lost at the deadline",
       {Silent(), Silent()},
       "begun at 0 250; winner none at the deadline"},
      {"refused and silent mixed, nothing connects",
       {Silent(), Fails(0), Silent()},
       "begun at 0 250 250; winner none at the deadline"},
  };
  for (const Row& row : rows) {
    SimulatedNetwork network(row.addresses);
    EXPECT_EQ(Describe(network.Race()), row.expected) << row.what;
  }
}

TEST(HappyEyeballs, NoAttemptBeginsAfterTheDeadline) {
  // More addresses than 250 ms steps fit into the deadline.
  SimulatedNetwork network(std::vector<Address>(60, Silent()));
  const Outcome outcome = network.Race();
  EXPECT_EQ(outcome.winner, std::nullopt);
  EXPECT_TRUE(EndedAtTheDeadline(outcome)) << outcome.endedAt;
  EXPECT_EQ(outcome.begunAt[39], 39 * 250);
  EXPECT_EQ(outcome.begunAt[40], kNever);
}

// Any mix of outcomes and times: the rules hold as properties.
TEST(HappyEyeballs, AnyNetworkKeepsOrderDelayAndFirstWins) {
  std::mt19937 random(8305);
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<Address> addresses(random() % 6);
    for (Address& address : addresses) {
      const std::int64_t after = random() % 3 == 0 ? 0 : random() % 700;
      switch (random() % 3) {
        case 0:
          address = Connects(after);
          break;
        case 1:
          address = Fails(after);
          break;
        default:
          address = Silent();
      }
    }
    SimulatedNetwork network(addresses);
    const Outcome outcome = network.Race();
    SCOPED_TRACE(Describe(outcome));

    // When each attempt ends, for those begun.
    const auto endsAt = [&](std::size_t i) {
      return addresses[i].end == AttemptEnd::kPending
                 ? std::numeric_limits<std::int64_t>::max()
                 : outcome.begunAt[i] + addresses[i].after;
    };
    std::size_t begun = 0;
    while (begun < addresses.size() && outcome.begunAt[begun] != kNever) {
      ++begun;
    }
    for (std::size_t i = begun; i < addresses.size(); ++i) {
      EXPECT_EQ(outcome.begunAt[i], kNever) << "begun out of order: " << i;
    }
    if (begun > 0) {
      EXPECT_EQ(outcome.begunAt[0], 0);
    }
    for (std::size_t i = 1; i < begun; ++i) {
      // The delay is cut short only by the failure of the attempt before.
      const std::int64_t due =
          addresses[i - 1].end == AttemptEnd::kFailed
              ? std::min(endsAt(i - 1), outcome.begunAt[i - 1] + 250)
              : outcome.begunAt[i - 1] + 250;
      EXPECT_EQ(outcome.begunAt[i], due) << "address " << i;
    }
    // Nothing connected before the race ended, except the winner then.
    for (std::size_t i = 0; i < begun; ++i) {
      if (addresses[i].end == AttemptEnd::kConnected) {
        EXPECT_GE(endsAt(i), outcome.endedAt) << "address " << i;
      }
    }
    if (outcome.winner) {
      ASSERT_LT(*outcome.winner, begun);
      EXPECT_EQ(addresses[*outcome.winner].end, AttemptEnd::kConnected);
      EXPECT_EQ(endsAt(*outcome.winner), outcome.endedAt);
    } else if (begun == addresses.size() &&
               std::all_of(addresses.begin(), addresses.end(),
                           [](const Address& address) {
                             return address.end == AttemptEnd::kFailed;
                           })) {
      // Lost as soon as the last failure came.
      std::int64_t lastFailure = 0;
      for (std::size_t i = 0; i < begun; ++i) {
        lastFailure = std::max(lastFailure, endsAt(i));
      }
      EXPECT_EQ(outcome.endedAt, lastFailure);
    } else {
      EXPECT_TRUE(EndedAtTheDeadline(outcome));
    }
    // Begun ones only while the race went on.
    for (std::size_t i = 0; i < begun; ++i) {
      EXPECT_LE(outcome.begunAt[i], outcome.endedAt);
    }
  }
}

// A stand-in for a backend's address: bytes in a storage, and their length.
struct FakeAddress {
  struct {
    char bytes[8];
  } storage{};
  int length = 0;
};

FakeAddress Fake(const char* name) {
  FakeAddress address;
  address.length = static_cast<int>(std::strlen(name));
  std::memcpy(address.storage.bytes, name, address.length);
  return address;
}

std::string Order(const std::vector<FakeAddress>& addresses) {
  std::string order;
  for (const FakeAddress& address : addresses) {
    order += std::string(address.storage.bytes, address.length) + " ";
  }
  return order;
}

TEST(LastWinner, PutsTheLastWinnerOfTheSameNameFirst) {
  platform::LastWinner<FakeAddress> lastWinner;
  const std::vector<FakeAddress> resolved = {Fake("v6"), Fake("v4a"),
                                             Fake("v4b")};
  const struct {
    const char* remembered;  // won for "host"; nullptr: nothing yet
    const char* asked;
    const char* order;
  } cases[] = {
      {nullptr, "host", "v6 v4a v4b "},
      {"v4b", "host", "v4b v6 v4a "},
      {"v4b", "other", "v6 v4a v4b "},
      {"v4", "host", "v6 v4a v4b "},  // no longer among the addresses
      {"v6", "host", "v6 v4a v4b "},
  };
  for (const auto& c : cases) {
    if (c.remembered != nullptr) {
      lastWinner.Remember("host", Fake(c.remembered));
    }
    std::vector<FakeAddress> addresses = resolved;
    lastWinner.PutFirst(c.asked, addresses);
    EXPECT_EQ(Order(addresses), c.order) << c.remembered << " " << c.asked;
  }
}

}  // namespace
