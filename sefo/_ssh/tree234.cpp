/*
 * Stores elements by position in a treap and builds every insertion and deletion from two
 * primitives, split and merge. Lookups walk down from the root and add up subtree counts, which
 * turns a comparison into an index. The relational searches all end in findrelpos234, which works
 * out a position and hands it to index234. Counts must therefore be right in each node before a
 * public function returns; split and merge restore them as their recursion unwinds.
 */
#include "sefo/_ssh/tree234.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>

#include "sefo/_ssh/memory.h"

// A treap: nodes ordered by position, heap-ordered by a pseudo-random
// priority, which keeps the expected depth logarithmic. The node type is a
// member of the tree, so that it shares the tree's linkage.
struct tree234 {
    struct Node {
        Node* left;
        Node* right;
        void* elem;
        uint32_t prio;
        // Size of the subtree including this node, so a leaf has 1.
        int count;
    };

    Node* root;
    cmpfn234 cmp;
    // State of the priority generator; it must not be zero, because the xor-shift steps would then
    // yield zero for ever.
    uint32_t seed;
};

namespace {

using Node = tree234::Node;

int sizeOf(const Node* n) {
    return n == nullptr ? 0 : n->count;
}

// Reads only the direct children, so their counts must be right already; callers run it after
// relinking a child, from the bottom up.
void update(Node* n) {
    n->count = 1 + sizeOf(n->left) + sizeOf(n->right);
}

// Splits into the first k elements and the rest.
void split(Node* n, int k, Node** l, Node** r) {
    if (n == nullptr) {
        *l = *r = nullptr;
        return;
    }
    // k lies between 0 and the subtree's size. With 2 elements on the left and k = 4, n and its
    // left side supply 3, so the right side is split at 1. With k = 2 the left side already holds
    // them all, and n goes to the second part.
    if (sizeOf(n->left) >= k) {
        // The recursive call writes its second part into n->left, which is how n keeps the
        // elements that stay on its side.
        split(n->left, k, l, &n->left);
        *r = n;
    } else {
        split(n->right, k - sizeOf(n->left) - 1, &n->right, r);
        *l = n;
    }
    update(n);
}

// Every element of l must come before those of r; nothing is compared here. The root with the
// higher priority stays on top, and on a tie r does.
Node* merge(Node* l, Node* r) {
    if (l == nullptr) {
        return r;
    }
    if (r == nullptr) {
        return l;
    }
    if (l->prio > r->prio) {
        l->right = merge(l->right, r);
        update(l);
        return l;
    }
    r->left = merge(l, r->left);
    update(r);
    return r;
}

// Recurses to the left and loops to the right; the right link is read before its node is freed.
void freeNodes(Node* n) {
    while (n != nullptr) {
        freeNodes(n->left);
        Node* right = n->right;
        safefree(n);
        n = right;
    }
}

}  // namespace

namespace {

uint32_t nextPrio(tree234* t) {
    uint32_t x = t->seed;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    t->seed = x;
    return x;
}

// index must lie within 0..count, which the callers ensure. The new node is a treap of one, merged
// between the first index elements and the rest.
void insertAt(tree234* t, void* e, int index) {
    Node* n = static_cast<Node*>(safemalloc(1, sizeof(Node), 0));
    n->left = n->right = nullptr;
    n->elem = e;
    n->prio = nextPrio(t);
    n->count = 1;
    Node* l;
    Node* r;
    split(t->root, index, &l, &r);
    t->root = merge(merge(l, n), r);
}

}  // namespace

extern "C" {

tree234* newtree234(cmpfn234 cmp) {
    tree234* t = static_cast<tree234*>(safemalloc(1, sizeof(tree234), 0));
    t->root = nullptr;
    t->cmp = cmp;
    t->seed = 0x9E3779B9u;
    return t;
}

void freetree234(tree234* t) {
    if (t == nullptr) {
        return;
    }
    freeNodes(t->root);
    safefree(t);
}

int count234(tree234* t) {
    return t == nullptr ? 0 : sizeOf(t->root);
}

void* add234(tree234* t, void* e) {
    if (t->cmp == nullptr) {
        return nullptr;
    }
    // Counts the elements smaller than e, which is the index to insert at. With 10, 20, 30 in the
    // tree, 25 ends with before = 2 and goes between 20 and 30.
    int before = 0;
    for (Node* n = t->root; n != nullptr;) {
        const int c = t->cmp(e, n->elem);
        if (c == 0) {
            return n->elem;
        }
        if (c < 0) {
            n = n->left;
        } else {
            before += sizeOf(n->left) + 1;
            n = n->right;
        }
    }
    insertAt(t, e, before);
    return e;
}

void* addpos234(tree234* t, void* e, int index) {
    if (t->cmp != nullptr || index < 0 || index > count234(t)) {
        return nullptr;
    }
    insertAt(t, e, index);
    return e;
}

void* index234(tree234* t, int index) {
    if (t == nullptr || index < 0 || index >= count234(t)) {
        return nullptr;
    }
    Node* n = t->root;
    for (;;) {
        const int ls = sizeOf(n->left);
        if (index < ls) {
            n = n->left;
        } else if (index == ls) {
            return n->elem;
        } else {
            // Makes the index relative to the right subtree: index 4 with 2 elements on the left
            // becomes 1.
            index -= ls + 1;
            n = n->right;
        }
    }
}

void* findrelpos234(tree234* t, void* e, cmpfn234 cmp, int relation, int* index) {
    if (t == nullptr) {
        return nullptr;
    }
    if (cmp == nullptr) {
        cmp = t->cmp;
    }
    const int count = count234(t);
    int pos;
    if (e == nullptr) {
        // A null e has no meaning for the other relations; with assert compiled out, the abort
        // below still stops them.
        assert(relation == REL234_LT || relation == REL234_GT);
        if (relation == REL234_LT) {
            pos = count - 1;
        } else if (relation == REL234_GT) {
            pos = 0;
        } else {
            std::abort();
        }
    } else {
        if (cmp == nullptr) {
            return nullptr;
        }
        // Count the elements below e and note whether one equals it.
        int below = 0;
        bool equal = false;
        // An equal element sends the walk left, so below ends as the index of the first equal one.
        // e is always the first argument of cmp, which lets a key of another type stand in for an
        // element.
        for (Node* n = t->root; n != nullptr;) {
            const int c = cmp(e, n->elem);
            if (c == 0) {
                equal = true;
            }
            if (c <= 0) {
                n = n->left;
            } else {
                below += sizeOf(n->left) + 1;
                n = n->right;
            }
        }
        // With 10, 20, 30 and e = 20, below is 1: LT gives 0, LE and GE 1, GT 2. With e = 25,
        // below is 2: LT and LE give 1, GT and GE 2.
        switch (relation) {
            case REL234_EQ:
                if (!equal) {
                    return nullptr;
                }
                pos = below;
                break;
            case REL234_LT:
                pos = below - 1;
                break;
            case REL234_LE:
                pos = equal ? below : below - 1;
                break;
            case REL234_GT:
                pos = equal ? below + 1 : below;
                break;
            case REL234_GE:
                pos = below;
                break;
            default:
                return nullptr;
        }
    }
    // Catches a search past either end and also the empty tree, where pos is -1 or 0 and count is
    // 0.
    if (pos < 0 || pos >= count) {
        return nullptr;
    }
    if (index != nullptr) {
        *index = pos;
    }
    return index234(t, pos);
}

void* find234(tree234* t, void* e, cmpfn234 cmp) {
    return findrelpos234(t, e, cmp, REL234_EQ, nullptr);
}

void* findrel234(tree234* t, void* e, cmpfn234 cmp, int relation) {
    return findrelpos234(t, e, cmp, relation, nullptr);
}

void* findpos234(tree234* t, void* e, cmpfn234 cmp, int* index) {
    return findrelpos234(t, e, cmp, REL234_EQ, index);
}

void* delpos234(tree234* t, int index) {
    if (t == nullptr || index < 0 || index >= count234(t)) {
        return nullptr;
    }
    Node* l;
    Node* mid;
    Node* r;
    split(t->root, index, &l, &r);
    // Cuts the single node at index off the front of the rest, so mid has no children left and can
    // be freed alone.
    split(r, 1, &mid, &r);
    t->root = merge(l, r);
    void* e = mid->elem;
    safefree(mid);
    return e;
}

// Searches with the tree's own comparison, so an unsorted tree answers null and needs delpos234.
void* del234(tree234* t, void* e) {
    int index = 0;
    if (findrelpos234(t, e, nullptr, REL234_EQ, &index) == nullptr) {
        return nullptr;
    }
    return delpos234(t, index);
}

// _base holds the number of elements before the current subtree. The state points into the nodes,
// so the tree must not change until the search is over.
void search234_start(search234_state* state, tree234* t) {
    Node* n = t == nullptr ? nullptr : t->root;
    state->_node = n;
    state->_base = 0;
    state->element = n == nullptr ? nullptr : n->elem;
    state->index = n == nullptr ? 0 : sizeOf(n->left);
}

void search234_step(search234_state* state, int direction) {
    assert(direction != 0);
    if (direction == 0) {
        std::abort();
    }
    Node* n = static_cast<Node*>(state->_node);
    if (n == nullptr) {
        return;
    }
    if (direction < 0) {
        n = n->left;
    } else {
        // Going right passes the left subtree and the node itself: from a root at index 2, _base
        // becomes 3. Going left leaves it unchanged.
        state->_base += sizeOf(n->left) + 1;
        n = n->right;
    }
    state->_node = n;
    state->element = n == nullptr ? nullptr : n->elem;
    state->index = n == nullptr ? state->_base : state->_base + sizeOf(n->left);
}

}  // extern "C"
