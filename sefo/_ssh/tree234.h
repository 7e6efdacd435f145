#pragma once
// A counted balanced search tree of opaque elements. With a comparison
// function it is a sorted set; without one it is a list addressed by index.
// Every node keeps the element count of its subtree, so that lookup by index,
// insertion and deletion take logarithmic time and count234 answers at once.
// The tree never owns its elements: freetree234 frees only the nodes.
#include <cstddef>

extern "C" {

typedef int (*cmpfn234)(void* a, void* b);

struct tree234;

enum { REL234_EQ, REL234_LT, REL234_LE, REL234_GT, REL234_GE };

tree234* newtree234(cmpfn234 cmp);
void freetree234(tree234* t);
int count234(tree234* t);
// Sorted trees: inserts e, or answers the equal element already there
// (inserting nothing). Unsorted trees: does nothing and answers null.
void* add234(tree234* t, void* e);
// Unsorted trees only: inserts e at index (0..count); null when refused.
void* addpos234(tree234* t, void* e, int index);
void* index234(tree234* t, int index);
// cmp, when given, overrides the tree's own comparison.
void* find234(tree234* t, void* e, cmpfn234 cmp);
// A null e with REL234_LT finds the last element, with REL234_GT the first.
void* findrel234(tree234* t, void* e, cmpfn234 cmp, int relation);
void* findpos234(tree234* t, void* e, cmpfn234 cmp, int* index);
void* findrelpos234(tree234* t, void* e, cmpfn234 cmp, int relation, int* index);
// Removes and answers the element (null when absent or out of range).
void* del234(tree234* t, void* e);
void* delpos234(tree234* t, int index);

// A search driven by the caller: start shows an element and its index; each
// step goes to the smaller (direction < 0) or larger (direction > 0) side.
// When no element is left, element is null and index is the position between
// the elements where the search ended.
struct search234_state {
    void* element;
    int index;
    void* _node;
    int _base;
};
void search234_start(search234_state* state, tree234* t);
void search234_step(search234_state* state, int direction);

}  // extern "C"
