// A small circular singly linked list of untyped items: each node holds one
// item and the next node, the last node points back to the first, a list of
// one node points to itself and the empty list is null. A list is given by
// its first node (its head); operations that change the list return the
// head it has afterwards. Nodes are malloc'ed; the items stay the caller's
// unless a release function is given.
#ifndef PANORA_CIRCLIST_H
#define PANORA_CIRCLIST_H

#include "panora/export.h"

struct LIST {
    void* data;
    LIST* next;
};

// Appends data at the end. The list unchanged when no node can be allocated.
PANORA_API LIST* list_append(LIST* head, void* data);
// Puts data first.
PANORA_API LIST* list_prepend(LIST* head, void* data);
// Before the first item it does not sort after (cmp(data, item) <= 0), else
// last: equal items keep the order they were inserted in.
PANORA_API LIST* list_insert_sort(LIST* head, void* data, int (*cmp)(void* a, void* b));
// The same, unless an item equal to data (cmp 0) is already there; then the
// list is unchanged and *inserted (when given) is false.
PANORA_API LIST* list_insert_sort_unique(LIST* head, void* data, int (*cmp)(void* a, void* b),
                                         bool* inserted = nullptr);
// Removes the first node holding data (the item is not released).
PANORA_API LIST* list_remove(LIST* head, void* data);
// Frees every node, calling release with its item first when release is
// given.
PANORA_API void list_erase_all(LIST* head, void (*release)(void* data));
// The item at index (0 the head), null outside 0 .. count - 1.
PANORA_API void* list_get_item_by_index(LIST* head, int index);
// The number of nodes.
PANORA_API int list_nb_item(LIST* head);
// fn(item, user) for every item from the head on.
PANORA_API void list_foreach(LIST* head, void (*fn)(void* data, void* user), void* user);

#endif
