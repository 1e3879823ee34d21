/*
 * Hands the work to a second thread, turns a local event loop meanwhile, then joins and rethrows.
 */
#include "WorkAside.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <exception>
#include <thread>

void RunWhileEventsTurn(const std::function<void()>& work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // An exception escaping the thread would terminate the program.
            failure = std::current_exception();
        }
        done.store(true);
        // Queued to the loop's thread: posted between the check of done and exec, it still ends
        // the loop once that starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The loop also ends when the program is quitting; the work is waited for then.
    if (!done.load()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure) std::rethrow_exception(failure);
}
