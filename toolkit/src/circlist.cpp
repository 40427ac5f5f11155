#include "panora/circlist.h"

#include <stdlib.h>

namespace {

LIST* newNode(void* data) {
    auto* node = static_cast<LIST*>(malloc(sizeof(LIST)));
    if (node) {
        node->data = data;
        node->next = node;
    }
    return node;
}

// The node before the head (the last one).
LIST* lastNode(LIST* head) {
    LIST* node = head;
    while (node->next != head) node = node->next;
    return node;
}

// Links node after `after`.
void linkAfter(LIST* after, LIST* node) {
    node->next = after->next;
    after->next = node;
}

bool holdsEqual(LIST* head, void* data, int (*cmp)(void*, void*)) {
    if (!head)
        return false;
    LIST* node = head;
    do {
        if (cmp(data, node->data) == 0)
            return true;
        node = node->next;
    } while (node != head);
    return false;
}

// A node for data between the last node and the head; the head stays or
// becomes the new node.
LIST* linkBeforeHead(LIST* head, void* data, bool newHead) {
    LIST* node = newNode(data);
    if (!node)
        return head;
    if (!head)
        return node;
    linkAfter(lastNode(head), node);
    return newHead ? node : head;
}

// Inserts data before the first item it sorts before or equals, or last.
LIST* insertSorted(LIST* head, void* data, int (*cmp)(void*, void*)) {
    if (!head || cmp(data, head->data) <= 0)
        return linkBeforeHead(head, data, true);
    LIST* node = newNode(data);
    if (!node)
        return head;
    LIST* before = head;
    while (before->next != head && cmp(data, before->next->data) > 0) before = before->next;
    linkAfter(before, node);
    return head;
}

}  // namespace

LIST* list_append(LIST* head, void* data) {
    return linkBeforeHead(head, data, false);
}

LIST* list_prepend(LIST* head, void* data) {
    return linkBeforeHead(head, data, true);
}

LIST* list_insert_sort(LIST* head, void* data, int (*cmp)(void*, void*)) {
    return cmp ? insertSorted(head, data, cmp) : head;
}

LIST* list_insert_sort_unique(LIST* head, void* data, int (*cmp)(void*, void*), bool* inserted) {
    if (inserted)
        *inserted = false;
    if (!cmp || holdsEqual(head, data, cmp))
        return head;
    int before = list_nb_item(head);
    head = insertSorted(head, data, cmp);
    if (inserted)
        *inserted = list_nb_item(head) > before;
    return head;
}

LIST* list_remove(LIST* head, void* data) {
    if (!head)
        return nullptr;
    LIST* previous = lastNode(head);
    LIST* node = head;
    do {
        if (node->data == data) {
            if (node->next == node) {
                free(node);
                return nullptr;
            }
            previous->next = node->next;
            LIST* newHead = node == head ? node->next : head;
            free(node);
            return newHead;
        }
        previous = node;
        node = node->next;
    } while (node != head);
    return head;
}

void list_erase_all(LIST* head, void (*release)(void*)) {
    if (!head)
        return;
    LIST* node = head;
    do {
        LIST* next = node->next;
        if (release)
            release(node->data);
        free(node);
        node = next;
    } while (node != head);
}

void* list_get_item_by_index(LIST* head, int index) {
    if (!head || index < 0)
        return nullptr;
    LIST* node = head;
    for (int i = 0; i < index; ++i) {
        node = node->next;
        if (node == head)
            return nullptr;
    }
    return node->data;
}

int list_nb_item(LIST* head) {
    if (!head)
        return 0;
    int count = 0;
    LIST* node = head;
    do {
        ++count;
        node = node->next;
    } while (node != head);
    return count;
}

void list_foreach(LIST* head, void (*fn)(void*, void*), void* user) {
    if (!head || !fn)
        return;
    LIST* node = head;
    do {
        LIST* next = node->next;
        fn(node->data, user);
        node = next;
    } while (node != head);
}
