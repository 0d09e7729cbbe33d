// RecvQueue: one slot per sequence number (1..400) in which the receive
// thread leaves the reply to that request. A slot is issued when its
// sequence number is handed out, filled when the reply arrives and released
// once its caller has taken the reply (or given up on it), which frees the
// text: a reply is held only while someone may still want it.
//
// Waiting: each slot has a word that changes whenever the slot does (issued,
// filled, failed). A waiting caller spins briefly on it, then sleeps on the
// word itself (platform::WaitWordChange: futex, WaitOnAddress), so the
// receive thread wakes exactly the waiter of the slot it filled, with one
// system call and no lock handed over.
//
// Each request is tagged with the connection it went out on. When that
// connection dies, every request on it that still waits is answered at once
// with the failure (a dying connection answers everyone who waits on it).
//
// Raw bodies (the binary replies some requests read themselves) are held
// only for a request that asked for one, from its answer until its caller
// takes the body or its wait ends without an answer: a server answering with
// raw bodies whoever asked, or answering nobody's handles, pins no memory.
// Held raw bytes are therefore bounded by one body per caller between its
// answer and its take.
//
// Threading: every member is safe from any thread; mutex_ guards all slots.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/request_handles.h"
#include "platform/sync.h"

namespace q6::net {

class ReplySlots {
 public:
  // Hands the slot to a new request on `connection` (ids grow with each
  // connection; 0: none); `wants_raw`: the request reads a raw body. The
  // generation counts how often the slot was issued: a waiter that sees it
  // change knows its sequence number went to a newer request. A request on
  // a connection already known dead is failed at once.
  uint64_t Issue(int seq, uint64_t connection, bool wants_raw = false);
  // Stores the reply while the slot's request still waits for it (its raw
  // body only when the request asked for one); a reply to a request never
  // issued, answered or released is dropped.
  void Fill(int seq, std::string text, std::optional<std::vector<uint8_t>> raw_body);
  // The connection `connection` (and every earlier one) is dead: each
  // request on it that waits is answered with `failure`.
  void FailConnection(uint64_t connection, const std::string& failure);

  struct Snapshot {
    bool filled = false;
    bool failed = false;  // answered by FailConnection, not by the server
    std::string text;
    uint64_t generation = 0;
  };
  // The generation of the slot's current request.
  uint64_t Generation(int seq) const;
  // Waits up to timeout_ms (real time) for the slot to be filled or reused.
  // A filled slot's text is moved out to its one waiter (Release drops
  // the slot's copy anyway).
  Snapshot WaitFilled(int seq, uint64_t generation, int64_t timeout_ms);
  // The request of this generation needs its slot no more: the text is
  // freed and later replies to it are dropped. The raw body stays for
  // TakeRawBody only when the wait ended with the answer (`answered`).
  void Release(int seq, uint64_t generation, bool answered);
  // Moves the raw reply body of the request of this generation out of the
  // slot (the asking operation owns it).
  std::optional<std::vector<uint8_t>> TakeRawBody(int seq, uint64_t generation);
  // The bytes of the raw reply bodies held now, over every slot.
  size_t RawBytes() const;

 private:
  enum class State { kIdle, kWaiting, kFilled };
  struct Slot {
    State state = State::kIdle;
    bool failed = false;
    bool wants_raw = false;
    std::string text;
    std::optional<std::vector<uint8_t>> raw_body;
    uint64_t generation = 0;
    uint64_t connection = 0;
    // Changes (under mutex_) with every change of the slot that a waiter
    // waits for; waiters sleep on it (see WaitFilled).
    std::atomic<uint32_t> word{0};
  };
  static bool Valid(int seq) { return seq >= 1 && seq <= kSequenceCount; }
  // Under mutex_.
  void FillLocked(Slot& slot, std::string text, bool failed);
  // True when the waiter of `generation` need wait no longer. Under mutex_.
  static bool DoneLocked(const Slot& slot, uint64_t generation) {
    return slot.state == State::kFilled || slot.generation != generation;
  }

  mutable platform::Mutex mutex_;  // guards every slot and the two below
  std::array<Slot, kSequenceCount> slots_;
  uint64_t dead_through_ = 0;  // connections up to this id are dead
  std::string dead_failure_;   // what their requests are answered with
  mutable std::condition_variable never_;  // paces waits for invalid handles
  std::atomic<int> spinners_{0};           // waiters spinning before they sleep
};

}  // namespace q6::net
