#pragma once
// A port on 127.0.0.1 whose listen queue is full: a connection there never completes its
// handshake, so a client stays in its connecting step until its own time-out ends it.

#include <vector>

namespace qelvora::testing {

class FullListener {
public:
    FullListener();
    ~FullListener();
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;

    int Port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

}  // namespace qelvora::testing
