/*
 * Keeps game objects in a doubly linked list of ascending id, threaded through the link member the
 * caller names. A bucket must be used with the same link throughout. An object must be unlinked
 * before insert and in this bucket before erase.
 */
#include "engine/scene/IndexBucket.h"

#include "engine/scene/GameObject.h"

namespace offroad {

void IndexBucket::insert(GameObject& object, LinkOf link) {
    const auto id = object.id();
    // The object goes after `before`, the newest one older than it (none: at the head).
    GameObject* before = tail_;
    if (tail_ && tail_->id() > id) {
        // With ids 1, 5, 9 and 5 joined last, 7 starts after 5, stops at 9 and lands between them.
        before = lastIn_ && lastIn_->id() < id ? lastIn_ : nullptr;
        GameObject* next = before ? (before->*link).next : head_;
        while (next && next->id() < id) {
            before = next;
            next = (next->*link).next;
        }
    }
    Link& mine = object.*link;
    mine.bucket = this;
    mine.prev = before;
    mine.next = before ? (before->*link).next : head_;
    if (mine.prev) {
        (mine.prev->*link).next = &object;
    } else {
        head_ = &object;
    }
    if (mine.next) {
        (mine.next->*link).prev = &object;
    } else {
        tail_ = &object;
    }
    lastIn_ = &object;
    ++size_;
}

void IndexBucket::erase(GameObject& object, LinkOf link) {
    Link& mine = object.*link;
    if (mine.prev) {
        (mine.prev->*link).next = mine.next;
    } else {
        head_ = mine.next;
    }
    if (mine.next) {
        (mine.next->*link).prev = mine.prev;
    } else {
        tail_ = mine.prev;
    }
    // The predecessor is still listed, so a later insert can start its walk there.
    if (lastIn_ == &object) lastIn_ = mine.prev;
    mine = Link{};
    --size_;
}

}  // namespace offroad
