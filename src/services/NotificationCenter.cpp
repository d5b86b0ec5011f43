/*
 * Keeps observers in one list in order of registration, and delivers a notification by calling the
 * matching ones in that order before the post returns.
 */
#include "services/NotificationCenter.h"

#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

int NotificationCenter::addObserver(const std::string& name, Observer observer) {
    // Tokens are not reused after a removal, so an old token cannot remove a later observer.
    int token = nextToken_++;
    entries_.push_back({token, name, std::move(observer)});
    return token;
}

void NotificationCenter::removeObserver(int token) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [token](const Entry& e) { return e.token == token; }),
        entries_.end());
}

void NotificationCenter::postNotificationName(const std::string& name, const void* object) {
    // Observers may add or remove observers: walk the tokens of this moment.
    std::vector<int> tokens;
    for (const Entry& e : entries_)
        if (e.name == name) tokens.push_back(e.token);
    for (int token : tokens) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [token](const Entry& e) { return e.token == token; });
        // Removed by an observer called earlier in this post, so it is skipped. One added during
        // the post waits for the next.
        if (it == entries_.end()) continue;
        Observer observer = it->observer;  // a copy: the observer may remove itself
        observer(name, object);
    }
}
