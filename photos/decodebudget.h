#ifndef LUMIVANE_DECODEBUDGET_H
#define LUMIVANE_DECODEBUDGET_H

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>

// Lets photos decode side by side only as far as their pixels fit together. Each
// photo has a ticket, numbered in the order the user gave the files; tickets are
// served in that order, and a photo waits while the photos already decoding leave
// it too little room. One that does not fit even alone is refused.
class DecodeBudget
{
public:
    enum class Grant
    {
        Granted,
        Refused,
        Cancelled
    };

    // limit: the bytes the photos decoding at one time may take. It is asked again at
    // every decision, since free memory shrinks as photos arrive.
    explicit DecodeBudget(std::function<qint64()> limit);

    // Returns once the ticket's turn has come and its bytes fit (or never will).
    // Every ticket from 0 on must come here or to pass() exactly once.
    Grant acquire(int ticket, qint64 bytes);
    // The ticket decodes nothing: later tickets need not wait for it.
    void pass(int ticket);
    // A granted photo has been decoded (or dropped).
    void release(qint64 bytes);
    // Every waiting and later request ends as Cancelled.
    void cancel();

private:
    void advance();

    std::function<qint64()> limit;
    std::mutex mutex;
    std::condition_variable changed;
    int nextTicket = 0;
    qint64 reserved = 0;
    bool cancelled = false;
};

#endif // LUMIVANE_DECODEBUDGET_H
