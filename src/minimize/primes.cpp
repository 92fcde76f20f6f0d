// Prime generation. The cubes of F and DC are pushed down a two-way
// splitting tree until every leaf holds one implicant, then merged back up
// by consensus, deepest nodes first: at a node split on v, every implicant
// x of the v' side meets every implicant y of the v side in the consensus
// (x AND y without v). A consensus that contains x or y absorbs it. What
// survives is the set of prime implicants of F + DC, and every consensus
// keeps links to the implicants it was merged from: the neighbourhood that
// the covering walks instead of a prime/minterm table.
#include <bit>

#include "base/diag.h"
#include "base/mem.h"
#include "base/run.h"
#include "minimize/exact.h"

namespace minimize {

namespace {

// ---- links ----

void add_link(LinkChunk*& chain, Implicant* imp) {
    for (LinkChunk* ch = chain; ch; ch = ch->next)
        for (Implicant*& s : ch->slot)
            if (!s) {
                s = imp;
                return;
            }
    auto* ch = static_cast<LinkChunk*>(pool_take(chunk_pool));
    *ch = LinkChunk{};
    ch->next = chain;
    ch->slot[0] = imp;
    chain = ch;
}

// The slot of the chain that holds imp; a link that must be there and is
// not means the tree is inconsistent.
Implicant*& find_link(LinkChunk* chain, const Implicant* imp) {
    for (LinkChunk* ch = chain; ch; ch = ch->next)
        for (Implicant*& s : ch->slot)
            if (s == imp) return s;
    base::internal_error(1007);
}

bool chain_holds(const LinkChunk* chain, const Implicant* imp) {
    for (; chain; chain = chain->next)
        for (const Implicant* s : chain->slot)
            if (s == imp) return true;
    return false;
}

// The link between `from` and its neighbour n (n's slot for it is `back`)
// moves to `to`: n names `to` instead, unless n and `to` are linked already
// (or are one), in which case n forgets `from`.
void move_link(Implicant*& back, LinkChunk*& to_chain, Implicant* n, Implicant* to) {
    if (n == to || chain_holds(to_chain, n)) {
        back = nullptr;
        return;
    }
    back = to;
    add_link(to_chain, n);
}

// The derived links of `from` move to `to`.
void move_derived(Implicant* from, Implicant* to) {
    for (LinkChunk* ch = from->derived; ch; ch = ch->next)
        for (Implicant* d : ch->slot)
            if (d) move_link(find_link(d->sources, from), to->derived, d, to);
}

// Every link of `from` moves to `to`.
void move_links(Implicant* from, Implicant* to) {
    for (LinkChunk* ch = from->sources; ch; ch = ch->next)
        for (Implicant* s : ch->slot)
            if (s) move_link(find_link(s->derived, from), to->sources, s, to);
    move_derived(from, to);
}

// z gives way to c, which contains it: c takes z's 0x01 and its derived
// links; z's sources forget it.
void absorb_contained(Implicant* z, Implicant* c) {
    c->flags |= z->flags & IMP_F;
    move_derived(z, c);
    for (LinkChunk* ch = z->sources; ch; ch = ch->next)
        for (Implicant* s : ch->slot)
            if (s) find_link(s->derived, z) = nullptr;
    implicant_free(z);
}

// ---- containment scans ----

// Cubes packed side by side (W value words, then W care words each), for
// the scans that ask whether some cube of a list contains a given one: a
// linear pass over one array instead of a walk over scattered implicants.
template <int W>
struct PackedCubes {
    Word* words = nullptr;
    long count = 0;
    long cap = 0;

    void add(const Word* value, const Word* care) {
        if (count == cap) {
            const long grown = cap ? cap * 2 : 64;
            auto* w = static_cast<Word*>(base::mem_alloc(static_cast<std::size_t>(grown) * 2 * W * sizeof(Word)));
            for (long i = 0; i < count * 2 * W; ++i) w[i] = words[i];
            release();
            words = w;
            cap = grown;
        }
        Word* at = words + count * 2 * W;
        for (int k = 0; k < W; ++k) {
            at[k] = value[k];
            at[W + k] = care[k];
        }
        ++count;
    }

    bool holds_container(const Word* value, const Word* care) const {
        for (long i = 0; i < count; ++i) {
            const Word* at = words + i * 2 * W;
            if (cube_contains<W>(at, at + W, value, care)) return true;
        }
        return false;
    }

    void release() {
        if (words) base::mem_free(words, static_cast<std::size_t>(cap) * 2 * W * sizeof(Word));
        words = nullptr;
        cap = 0;
    }
};

// ---- loading ----

// The cubes of a list as implicants with the given flag: a cube that a cube
// already loaded contains is dropped, every other goes to the front.
template <int W>
Implicant* load_cubes(const Block* list, std::uint32_t flag) {
    Implicant* head = nullptr;
    PackedCubes<W> loaded;
    for (const Block* b = list; b; b = b->next)
        for (Word i = 0; i < b->count; ++i) {
            const Word* v = b->value + i * W;
            const Word* c = b->care + i * W;
            if (loaded.holds_container(v, c)) continue;
            loaded.add(v, c);
            Implicant* imp = implicant_new();
            for (int w = 0; w < W; ++w) {
                imp->value[w] = v[w];
                imp->care[w] = c[w];
            }
            imp->flags = flag;
            imp->next = head;
            head = imp;
        }
    loaded.release();
    return head;
}

// ---- splitting ----

SplitNode* node_new() {
    auto* n = static_cast<SplitNode*>(pool_take(node_pool));
    *n = SplitNode{};
    return n;
}

template <int W>
void split_node(SplitNode* n) {
    ++tree_depth;
    n->next = depth_bucket[tree_depth];
    depth_bucket[tree_depth] = n;
    if (tree_depth > max_tree_depth) max_tree_depth = tree_depth;
    if (!n->list || !n->list->next) {
        --tree_depth;
        return;  // a leaf
    }

    // The split variable: the position outside the path that the most
    // implicants contain; the lowest on a tie.
    int count[EXACT_WORDS * 32] = {};
    for (const Implicant* x = n->list; x; x = x->next)
        for (int w = 0; w < W; ++w)
            for (Word bits = x->care[w] & ~n->path_care[w]; bits; bits &= bits - 1)
                ++count[w * 32 + std::countr_zero(bits)];
    int positions = logic::active_vars;
    if (positions > W * 32) positions = W * 32;
    int best = 0;
    for (int p = 1; p < positions; ++p)
        if (count[p] > count[best]) best = p;
    if (count[best] == 0) {
        // Only equal cubes are left (F and DC overlap): nothing to split.
        --tree_depth;
        return;
    }
    const int sw = best / 32;
    const Word bit = Word{1} << (best % 32);
    n->split_word = sw;
    n->split_bit = bit;

    SplitNode* child[2];
    for (int side = 0; side < 2; ++side) {
        SplitNode* c = node_new();
        for (int w = 0; w < W; ++w) {
            c->path_value[w] = n->path_value[w];
            c->path_care[w] = n->path_care[w];
        }
        c->path_care[sw] |= bit;
        if (side) c->path_value[sw] |= bit;
        child[side] = c;
    }

    // Implicants holding the variable move to their side; the others are
    // kept in order to be pushed into both.
    Implicant* rest = nullptr;
    Implicant** rest_tail = &rest;
    for (Implicant* x = n->list; x;) {
        Implicant* next = x->next;
        if (x->care[sw] & bit) {
            SplitNode* c = child[(x->value[sw] & bit) ? 1 : 0];
            x->next = c->list;
            c->list = x;
        } else {
            *rest_tail = x;
            rest_tail = &x->next;
        }
        x = next;
    }
    *rest_tail = nullptr;
    n->list = nullptr;
    PackedCubes<W> moved[2];
    if (rest)
        for (int side = 0; side < 2; ++side)
            for (const Implicant* x = child[side]->list; x; x = x->next) moved[side].add(x->value, x->care);

    for (Implicant* x = rest; x;) {
        Implicant* next = x->next;
        Implicant* copy = implicant_new();
        *copy = *x;
        x->care[sw] |= bit;
        copy->care[sw] |= bit;
        copy->value[sw] |= bit;
        Implicant* const put[2] = {x, copy};
        for (int side = 0; side < 2; ++side) {
            Implicant* y = put[side];
            if (moved[side].holds_container(y->value, y->care)) {
                implicant_free(y);
                continue;
            }
            y->next = child[side]->list;
            child[side]->list = y;
        }
        x = next;
    }
    moved[0].release();
    moved[1].release();

    for (int side = 0; side < 2; ++side) {
        if (child[side]->list) {
            n->child[side] = child[side];
            split_node<W>(child[side]);
        } else {
            pool_give(node_pool, child[side]);
        }
    }
    --tree_depth;
}

// ---- merging ----

struct Merge {
    SplitNode* node;   // N
    int sw;            // its split variable
    Word bit;
};

template <int W>
bool paths_conflict(const SplitNode* a, const SplitNode* b, const Merge& m) {
    Word clash = 0;
    for (int w = 0; w < W; ++w) {
        Word x = (a->path_value[w] ^ b->path_value[w]) & a->path_care[w] & b->path_care[w];
        if (w == m.sw) x &= ~m.bit;
        clash |= x;
    }
    return clash != 0;
}

// Every implicant x of A (outer) with every implicant y of B (inner).
template <int W>
void merge_lists(const Merge& m, SplitNode* a, SplitNode* b) {
    SplitNode* n = m.node;
    for (Implicant** px = &a->list; *px;) {
        Implicant* x = *px;
        bool x_absorbed = false;
        for (Implicant** py = &b->list; *py;) {
            Implicant* y = *py;
            Word cv[EXACT_WORDS];
            Word cc[EXACT_WORDS];
            Word clash = 0;
            Word differs_x = 0;
            Word differs_y = 0;
            for (int w = 0; w < W; ++w) {
                Word k = (x->value[w] ^ y->value[w]) & x->care[w] & y->care[w];
                if (w == m.sw) k &= ~m.bit;
                clash |= k;
                cv[w] = x->value[w] | y->value[w];
                cc[w] = x->care[w] | y->care[w];
                differs_x |= cc[w] ^ x->care[w];
                differs_y |= cc[w] ^ y->care[w];
            }
            if (clash) {
                py = &y->next;
                continue;
            }
            cv[m.sw] &= ~m.bit;
            cc[m.sw] &= ~m.bit;

            // Against N's list: a container drops c, c absorbs what it
            // contains. N's list never holds two cubes of which one contains
            // the other, so no container follows a cube that c contains.
            Implicant* c = nullptr;
            bool dropped = false;
            for (Implicant** pz = &n->list; *pz;) {
                Implicant* z = *pz;
                if (cube_contains<W>(z->value, z->care, cv, cc)) {
                    dropped = true;
                    break;
                }
                if (cube_contains<W>(cv, cc, z->value, z->care)) {
                    if (!c) c = implicant_new();
                    *pz = z->next;
                    absorb_contained(z, c);
                    continue;
                }
                pz = &z->next;
            }
            if (dropped) {
                py = &y->next;
                continue;
            }
            if (!c) c = implicant_new();
            for (int w = 0; w < W; ++w) {
                c->value[w] = cv[w];
                c->care[w] = cc[w];
            }
            c->flags |= (x->flags | y->flags) & IMP_DC;
            c->next = n->list;
            n->list = c;

            if (differs_y) {
                link_implicants(y, c);
                py = &y->next;
            } else {
                c->flags |= y->flags;
                move_links(y, c);
                *py = y->next;
                implicant_free(y);
            }
            if (!differs_x) {
                c->flags |= x->flags;
                move_links(x, c);
                *px = x->next;
                implicant_free(x);
                x_absorbed = true;
                break;
            }
            link_implicants(x, c);
        }
        if (!x_absorbed) px = &x->next;
    }
}

// A against every node of the subtree at B whose path does not conflict
// with A's outside the split variable.
template <int W>
void merge_against(const Merge& m, SplitNode* a, SplitNode* b) {
    if (!a->list || paths_conflict<W>(a, b, m)) return;
    if (b->list) merge_lists<W>(m, a, b);
    if (b->child[0]) merge_against<W>(m, a, b->child[0]);
    if (b->child[1]) merge_against<W>(m, a, b->child[1]);
}

// Every node A of the v' subtree (node first, then its two subtrees).
template <int W>
void merge_from(const Merge& m, SplitNode* a) {
    if (a->list) merge_against<W>(m, a, m.node->child[1]);
    if (a->child[0]) merge_from<W>(m, a->child[0]);
    if (a->child[1]) merge_from<W>(m, a->child[1]);
}

// ---- gathering ----

// Each node's list goes to the front after its two subtrees.
void gather(SplitNode* n, Implicant*& gathered) {
    for (SplitNode* c : n->child)
        if (c) gather(c, gathered);
    if (n->list) {
        Implicant* last = n->list;
        while (last->next) last = last->next;
        last->next = gathered;
        gathered = n->list;
        n->list = nullptr;
    }
}

void free_tree(SplitNode* n) {
    for (SplitNode* c : n->child)
        if (c) free_tree(c);
    pool_give(node_pool, n);
}

template <int W>
Implicant* generate_primes_w(const BF* f, const BF* dc) {
    SplitNode* root = node_new();
    root->list = load_cubes<W>(f->list, IMP_F);
    if (dc) {
        Implicant* d = load_cubes<W>(dc->list, IMP_DC);
        if (d) {
            Implicant* last = d;
            while (last->next) last = last->next;
            last->next = root->list;
            root->list = d;
        }
    }
    split_node<W>(root);

    for (int depth = max_tree_depth; depth >= 0; --depth)
        for (SplitNode* n = depth_bucket[depth]; n; n = n->next) {
            base::check_interrupt("minimizing");
            if (n->child[0] && n->child[1]) merge_from<W>(Merge{n, n->split_word, n->split_bit}, n->child[0]);
        }

    Implicant* gathered = nullptr;
    gather(root, gathered);
    free_tree(root);
    for (SplitNode*& b : depth_bucket) b = nullptr;
    pool_release(node_pool);
    return gathered;
}

}  // namespace

void link_implicants(Implicant* a, Implicant* c) {
    add_link(c->sources, a);
    add_link(a->derived, c);
}

Implicant* generate_primes(const BF* f, const BF* dc) {
    return with_exact_width([&](auto w) { return generate_primes_w<decltype(w)::value>(f, dc); });
}

}  // namespace minimize
