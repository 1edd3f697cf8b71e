// The decode budget on its own: photos pass in the order given, decode side by side
// only as far as their bytes fit together, and nobody waits forever.

#include "photos/decodebudget.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Grant = DecodeBudget::Grant;

// A request made on its own thread, so that the test can see whether it waits.
class Request
{
public:
    Request(DecodeBudget &budget, int ticket, qint64 bytes)
        : thread([this, &budget, ticket, bytes] {
              result = budget.acquire(ticket, bytes);
              done = true;
          })
    {}
    ~Request()
    {
        if (thread.joinable())
            thread.join();
    }
    // Still waiting after a while: a correct budget never lets it through early, so
    // this cannot pass by luck, only fail by it.
    bool waiting()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return !done;
    }
    Grant finish()
    {
        thread.join();
        return result;
    }

private:
    std::atomic_bool done{false};
    Grant result = Grant::Cancelled;
    std::thread thread;
};

} // namespace

class TestDecodeBudget : public QObject
{
    Q_OBJECT

private slots:
    void ticketsInOrder();
    void largePhotoWaitsForRoom();
    void neverFitsIsRefused();
    void passLetsLaterTicketsGo();
    void cancelEndsEveryWait();
    void limitIsAskedAgain();
};

void TestDecodeBudget::ticketsInOrder()
{
    // Room for one at a time, so each records its turn before the next may start.
    DecodeBudget budget([] { return qint64(10); });
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread> threads;
    for (int ticket = 5; ticket >= 0; --ticket) {
        threads.emplace_back([&, ticket] {
            if (budget.acquire(ticket, 10) != Grant::Granted)
                return;
            {
                std::lock_guard<std::mutex> lock(mutex);
                order.push_back(ticket);
            }
            budget.release(10);
        });
    }
    for (std::thread &t : threads)
        t.join();
    QCOMPARE(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

void TestDecodeBudget::largePhotoWaitsForRoom()
{
    DecodeBudget budget([] { return qint64(100); });
    QCOMPARE(budget.acquire(0, 60), Grant::Granted);
    Request second(budget, 1, 50);
    QVERIFY(second.waiting());
    Request third(budget, 2, 10); // fits, but waits for its turn behind the second
    QVERIFY(third.waiting());
    budget.release(60);
    QCOMPARE(second.finish(), Grant::Granted);
    QCOMPARE(third.finish(), Grant::Granted);
}

void TestDecodeBudget::neverFitsIsRefused()
{
    DecodeBudget budget([] { return qint64(100); });
    QCOMPARE(budget.acquire(0, 101), Grant::Refused);
    QCOMPARE(budget.acquire(1, 100), Grant::Granted);
    // Alone it would fit, but only while nothing else decodes.
    Request third(budget, 2, 1);
    QVERIFY(third.waiting());
    budget.release(100);
    QCOMPARE(third.finish(), Grant::Granted);
}

void TestDecodeBudget::passLetsLaterTicketsGo()
{
    DecodeBudget budget([] { return qint64(100); });
    Request second(budget, 1, 10);
    QVERIFY(second.waiting());
    budget.pass(0);
    QCOMPARE(second.finish(), Grant::Granted);
}

void TestDecodeBudget::cancelEndsEveryWait()
{
    DecodeBudget budget([] { return qint64(100); });
    QCOMPARE(budget.acquire(0, 90), Grant::Granted);
    Request waitingForRoom(budget, 1, 50);
    Request waitingForTurn(budget, 2, 5);
    QVERIFY(waitingForRoom.waiting());
    budget.cancel();
    QCOMPARE(waitingForRoom.finish(), Grant::Cancelled);
    QCOMPARE(waitingForTurn.finish(), Grant::Cancelled);
    QCOMPARE(budget.acquire(3, 1), Grant::Cancelled);
    budget.pass(4); // returns at once
}

// Free memory shrinks as photos arrive: the limit of the moment decides.
void TestDecodeBudget::limitIsAskedAgain()
{
    std::atomic<qint64> limit{100};
    DecodeBudget budget([&limit] { return limit.load(); });
    QCOMPARE(budget.acquire(0, 80), Grant::Granted);
    budget.release(80);
    limit = 50;
    QCOMPARE(budget.acquire(1, 80), Grant::Refused);
    QCOMPARE(budget.acquire(2, 50), Grant::Granted);
}

QTEST_GUILESS_MAIN(TestDecodeBudget)
#include "tst_decodebudget.moc"
