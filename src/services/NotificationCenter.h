#pragma once
// The process's notification centre: observers registered by name receive
// each notification posted under that name, with the object it was posted
// with, on the thread that posts it. An observer removed while a
// notification is delivered gets no later ones.
#include <functional>
#include <string>
#include <vector>

class NotificationCenter {
public:
    using Observer = std::function<void(const std::string& name, const void* object)>;

    static NotificationCenter& defaultCenter();

    // Answers a token for removeObserver.
    int addObserver(const std::string& name, Observer observer);
    // An unknown token does nothing.
    void removeObserver(int token);
    void postNotificationName(const std::string& name, const void* object);

private:
    struct Entry {
        int token;
        std::string name;
        Observer observer;
    };
    std::vector<Entry> entries_;
    int nextToken_ = 1;
};
