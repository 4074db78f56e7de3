// TComThread: the event thread of an open port and its hand-over to the component's thread.

#include "link/CPort.h"

#include <QMetaObject>
#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace glimora {
namespace {

constexpr int32_t kComMessage = 1025;

struct EventBit {
    TComEvent event;
    uint32_t mask;  // the comm-event mask bit, also the message code of the window hand-over
};

constexpr EventBit kEventBits[] = {
    {evRxChar, serial::kEvRxChar},     {evRxFlag, serial::kEvRxFlag}, {evTxEmpty, serial::kEvTxEmpty},
    {evCTS, serial::kEvCts},           {evDSR, serial::kEvDsr},       {evRLSD, serial::kEvRlsd},
    {evBreak, serial::kEvBreak},       {evError, serial::kEvErr},     {evRing, serial::kEvRing},
    {evRx80Full, serial::kEvRx80Full},
};

// The order in which one set of events reaches the handlers.
constexpr TComEvent kDeliveryOrder[] = {evError, evRxChar, evTxEmpty, evBreak, evRing,
                                        evCTS,   evDSR,    evRxFlag,  evRLSD,  evRx80Full};

uint32_t MaskBit(TComEvent event) {
    for (const EventBit& bit : kEventBits)
        if (bit.event == event) return bit.mask;
    return 0;
}

}  // namespace

uint32_t EventsToCommMask(TComEvents events) {
    uint32_t mask = 0;
    for (const EventBit& bit : kEventBits)
        if (events.contains(bit.event)) mask |= bit.mask;
    return mask;
}

TComEvents CommMaskToEvents(uint32_t mask) {
    TComEvents events;
    for (const EventBit& bit : kEventBits)
        if (mask & bit.mask) events.insert(bit.event);
    return events;
}

// What the thread, its owner and the posted hand-overs share. A posted hand-over may outlive
// the thread object, so it holds this by shared pointer.
struct TComThread::Shared {
    TCustomComPort* owner = nullptr;
    SerialDevice* device = nullptr;
    TSyncMethod syncMethod = smThreadSync;
    std::atomic<bool> quit{false};
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<Ticket> current;  // the hand-over the thread waits for, under `mutex`
    // Under `mutex`: the thread is in a call on the port, or runs handlers itself (smNone); once
    // it is not and `quit` is set, it makes no further call on the port.
    bool busy = false;
    std::thread::id runner;  // the thread running Execute, under `mutex`
};

// One hand-over to the owner's thread. Cancelled by StopEventThread: a cancelled hand-over that
// has not started does nothing, and one that has started fires no further events.
struct TComThread::Ticket {
    bool cancelled = false;
    bool done = false;
};

// A thread that runs one event thread after the other, each until it is stopped.
struct TComThread::Worker {
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<Shared> job;  // the next event thread to run
    bool ending = false;
    std::thread thread;

    static void Main(const std::shared_ptr<Worker>& self) {
        for (;;) {
            std::shared_ptr<Shared> job;
            {
                std::unique_lock lock(self->mutex);
                self->changed.wait(lock, [&] { return self->job != nullptr || self->ending; });
                if (self->job == nullptr) return;
                job = std::move(self->job);
            }
            Execute(job);
        }
    }
};

std::shared_ptr<TComThread::Worker> TComThread::StartWorker() {
    auto worker = std::make_shared<Worker>();
    worker->thread = std::thread([worker] { Worker::Main(worker); });
    return worker;
}

void TComThread::EndWorker(const std::shared_ptr<Worker>& worker) {
    if (worker == nullptr) return;
    {
        std::lock_guard lock(worker->mutex);
        worker->ending = true;
    }
    worker->changed.notify_all();
    if (!worker->thread.joinable()) return;
    if (worker->thread.get_id() == std::this_thread::get_id())
        worker->thread.detach();  // it returns once the handler that ended it has
    else
        worker->thread.join();
}

TComThread::TComThread(TCustomComPort* owner) : shared_(std::make_shared<Shared>()), worker_(owner->eventWorker_) {
    shared_->owner = owner;
    shared_->device = owner->device_.get();
    shared_->syncMethod = owner->syncMethod_;
    shared_->device->SetEventMask(EventsToCommMask(owner->events_));
    if (worker_ == nullptr) {
        thread_ = std::thread([shared = shared_] { Execute(shared); });
        return;
    }
    {
        std::lock_guard lock(worker_->mutex);
        worker_->job = shared_;
    }
    worker_->changed.notify_all();
}

TComThread::~TComThread() {
    StopEventThread();
    std::unique_lock lock(shared_->mutex);
    if (shared_->runner == std::this_thread::get_id()) {
        // Closed from a handler running on this very thread (smNone): it ends by itself once the
        // handler returns, without touching the port again.
        lock.unlock();
        if (thread_.joinable()) thread_.detach();
        return;
    }
    // A thread in a call on the port leaves it at once (StopEventThread cancelled the wait); one
    // waiting for a hand-over, or not started yet, is not waited for.
    shared_->changed.wait(lock, [&] { return !shared_->busy; });
    lock.unlock();
    shared_->device->SetEventMask(0);
    shared_->device->Purge(serial::kPurgeTxClear | serial::kPurgeRxClear);
    if (thread_.joinable()) thread_.join();
}

TCustomComPort* TComThread::OwnerPort() const { return shared_->owner; }

void TComThread::StopEventThread() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->quit = true;
        if (shared_->current) shared_->current->cancelled = true;
    }
    shared_->changed.notify_all();
    shared_->device->CancelWait();
}

void TComThread::Execute(const std::shared_ptr<Shared>& shared) {
    try {
        for (;;) {
            {
                std::lock_guard lock(shared->mutex);
                if (shared->quit) break;
                shared->runner = std::this_thread::get_id();
                shared->busy = true;
            }
            uint32_t mask = 0;
            const int error = shared->device->WaitEvent(mask);
            {
                std::lock_guard lock(shared->mutex);
                shared->busy = false;
            }
            shared->changed.notify_all();
            if (shared->quit) break;
            if (error != 0) {
                // The port can no longer be waited on: wait for the close instead of spinning.
                std::unique_lock lock(shared->mutex);
                shared->changed.wait(lock, [&] { return shared->quit.load(); });
                break;
            }
            const TComEvents events = CommMaskToEvents(mask);
            if (!events.empty()) ForwardEvents(shared, events);
        }
    } catch (const std::exception& failure) {
        // Only smNone runs handlers here, and an exception must not end the program.
        qWarning("Serial port event handler failed: %s", failure.what());
    } catch (...) {
        qWarning("Serial port event handler failed");
    }
    std::lock_guard lock(shared->mutex);
    shared->busy = false;
    shared->changed.notify_all();
}

void TComThread::ForwardEvents(const std::shared_ptr<Shared>& shared, TComEvents events) {
    switch (shared->syncMethod) {
        case smThreadSync: {
            auto ticket = std::make_shared<Ticket>();
            {
                std::lock_guard lock(shared->mutex);
                if (shared->quit) return;
                shared->current = ticket;
            }
            QMetaObject::invokeMethod(
                shared->owner, [shared, ticket, events] { HandOver(shared, ticket, events); }, Qt::QueuedConnection);
            std::unique_lock lock(shared->mutex);
            shared->changed.wait(lock, [&] { return ticket->done || shared->quit; });
            shared->current.reset();
            return;
        }
        case smWindowSync:
            PostEventMessages(shared, events);
            return;
        case smNone: {
            // The handlers run here and call on the port.
            {
                std::lock_guard lock(shared->mutex);
                if (shared->quit) return;
                shared->busy = true;
            }
            struct Idle {
                Shared& shared;
                ~Idle() {
                    std::lock_guard lock(shared.mutex);
                    shared.busy = false;
                    shared.changed.notify_all();
                }
            } idle{*shared};
            DeliverEvents(shared, events, nullptr);
            return;
        }
    }
}

void TComThread::HandOver(const std::shared_ptr<Shared>& shared, const std::shared_ptr<Ticket>& ticket,
                          TComEvents events) {
    {
        std::lock_guard lock(shared->mutex);
        if (ticket->cancelled) return;
    }
    // The thread is released however the handlers end, an exception included.
    struct Release {
        const std::shared_ptr<Shared>& shared;
        const std::shared_ptr<Ticket>& ticket;
        ~Release() {
            {
                std::lock_guard lock(shared->mutex);
                ticket->done = true;
            }
            shared->changed.notify_all();
        }
    } release{shared, ticket};
    DeliverEvents(shared, events, ticket);
}

void TComThread::PostEventMessages(const std::shared_ptr<Shared>& shared, TComEvents events) {
    for (TComEvent event : kDeliveryOrder) {
        if (!events.contains(event)) continue;
        auto ticket = std::make_shared<Ticket>();
        {
            std::lock_guard lock(shared->mutex);
            if (shared->quit) return;
            shared->current = ticket;
        }
        const int32_t code = static_cast<int32_t>(MaskBit(event));
        // The thread waits only until the message is taken, not for its handler.
        QMetaObject::invokeMethod(
            shared->owner,
            [shared, ticket, code] {
                {
                    std::lock_guard lock(shared->mutex);
                    if (ticket->cancelled) return;
                    ticket->done = true;
                }
                shared->changed.notify_all();
                shared->owner->WndProc(kComMessage, code);
            },
            Qt::QueuedConnection);
        std::unique_lock lock(shared->mutex);
        shared->changed.wait(lock, [&] { return ticket->done || shared->quit; });
        shared->current.reset();
    }
}

void TComThread::DeliverEvents(const std::shared_ptr<Shared>& shared, TComEvents events,
                               const std::shared_ptr<Ticket>& ticket) {
    auto stopped = [&] {
        if (!ticket) return shared->quit.load();
        std::lock_guard lock(shared->mutex);
        return ticket->cancelled;
    };
    TCustomComPort* port = shared->owner;
    for (TComEvent event : kDeliveryOrder) {
        if (!events.contains(event)) continue;
        // A handler may have closed or destroyed the port.
        if (stopped()) return;
        switch (event) {
            case evError:
                port->FireError();
                break;
            case evRxChar:
                port->FireRxChar();
                break;
            case evTxEmpty:
                port->FireTxEmpty();
                break;
            case evBreak:
                port->FireBreak();
                break;
            case evRing:
                port->FireRing();
                break;
            case evCTS:
                port->FireCTSChange();
                break;
            case evDSR:
                port->FireDSRChange();
                break;
            case evRxFlag:
                port->FireRxFlag();
                break;
            case evRLSD:
                port->FireRLSDChange();
                break;
            case evRx80Full:
                port->FireRx80Full();
                break;
        }
    }
}

}  // namespace glimora
