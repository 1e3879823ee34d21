#pragma once
// The test acting as a user without root's rights while this lives, as a school account meets the
// file system: a test run as root becomes "nobody" (real and effective ids, no supplementary groups)
// and gets root back at the end; a test run by any other user stays that user, who has no rights
// beyond its own already. Switched() tells whether the ids changed.
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

class AnotherUser {
public:
    static constexpr uid_t kNobody = 65534;

    AnotherUser() {
        if (::geteuid() != 0) return;
        groups_.resize(size_t(std::max(0, ::getgroups(0, nullptr))));
        if (::getgroups(int(groups_.size()), groups_.data()) < 0) groups_.clear();
        if (::setgroups(0, nullptr) != 0) return;
        if (::setresgid(kNobody, kNobody, 0) != 0) {
            Restore();
            return;
        }
        if (::setresuid(kNobody, kNobody, 0) != 0) {
            Restore();
            return;
        }
        switched_ = true;
    }
    ~AnotherUser() {
        if (switched_) Restore();
    }
    AnotherUser(const AnotherUser&) = delete;
    AnotherUser& operator=(const AnotherUser&) = delete;
    bool Switched() const { return switched_; }

private:
    void Restore() {
        const int ids =
            ::setresuid(0, 0, 0) | ::setresgid(0, 0, 0) | ::setgroups(groups_.size(), groups_.data());
        (void)ids;
    }

    std::vector<gid_t> groups_;
    bool switched_ = false;
};
