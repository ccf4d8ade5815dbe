/*
 * Builds a loopback listener whose accept queue is already full. The constructor binds a socket to
 * an ephemeral port, reads back the port the system chose, then opens four filler connections that
 * are never accepted. The destructor closes the fillers and then the listener.
 */
#include "support/full_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qelvora::testing {

FullListener::FullListener() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 0);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Never accepted, these fill the queue, so the next handshake gets no answer.
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so connect returns at once even when its handshake cannot finish.
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers_.push_back(fd);
    }
}

FullListener::~FullListener() {
    for (int fd : fillers_) close(fd);
    close(listener_);
}

}  // namespace qelvora::testing
