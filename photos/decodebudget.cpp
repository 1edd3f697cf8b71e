/*
 * Shares out a byte budget in strict ticket order, with one mutex and one condition variable for
 * all waiting threads. acquire() reserves bytes, release() must give back the same number, and
 * cancel() is final.
 */
#include "photos/decodebudget.h"

#include <utility>

DecodeBudget::DecodeBudget(std::function<qint64()> limit) : limit(std::move(limit)) {}

DecodeBudget::Grant DecodeBudget::acquire(int ticket, qint64 bytes)
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return cancelled || nextTicket == ticket; });
    while (!cancelled) {
        if (bytes <= limit() - reserved) {
            reserved += bytes;
            advance();
            return Grant::Granted;
        }
        // With nothing reserved, no release is to come that could make room.
        if (reserved == 0) {
            advance();
            return Grant::Refused;
        }
        // The turn is kept while waiting, so a smaller later photo cannot overtake: with a limit
        // of 100 and 60 reserved, a request for 50 waits here for a release.
        changed.wait(lock);
    }
    return Grant::Cancelled;
}

void DecodeBudget::pass(int ticket)
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return cancelled || nextTicket == ticket; });
    if (!cancelled)
        advance();
}

void DecodeBudget::release(qint64 bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    reserved -= bytes;
    changed.notify_all();
}

void DecodeBudget::cancel()
{
    std::lock_guard<std::mutex> lock(mutex);
    cancelled = true;
    changed.notify_all();
}

// Called with the mutex held.
void DecodeBudget::advance()
{
    ++nextTicket;
    changed.notify_all();
}
