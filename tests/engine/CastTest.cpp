#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Cast.h"

namespace {

struct Base {
    virtual ~Base() = default;
    int base = 0;
};
struct Talks {
    virtual ~Talks() = default;
    int talks = 1;
};
struct Walks {
    virtual ~Walks() = default;
    int walks = 2;
};
// Many types, so that the kept answers of different types meet in one place of the table.
template <int N>
struct Plain : Base {
    int plain[N % 3 + 1] = {};
};
template <int N>
struct Talker : Base, Talks {
    int talker[N % 4 + 1] = {};
};
template <int N>
struct Both : Walks, Base, Talks {
    int both[N % 5 + 1] = {};
};
struct Diamond : Base, Talks {};
struct Twice : Diamond, Walks {};

template <int... N>
void AddAll(std::vector<std::unique_ptr<Base>>& out, std::integer_sequence<int, N...>) {
    (out.push_back(std::make_unique<Plain<N>>()), ...);
    (out.push_back(std::make_unique<Talker<N>>()), ...);
    (out.push_back(std::make_unique<Both<N>>()), ...);
}

// The kept answer must land exactly where dynamic_cast lands, for the same type met
// again and for types that come between, over many rounds.
TEST(CastTo, AgreesWithDynamicCastWhateverTheOrder) {
    std::vector<std::unique_ptr<Base>> things;
    AddAll(things, std::make_integer_sequence<int, 40>{});
    things.push_back(std::make_unique<Twice>());
    int talkers = 0;
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < things.size(); i += (round == 1 ? 7 : 1)) {
            for (Base* b : {things[i].get(), things[(i * 13) % things.size()].get()}) {
                ASSERT_EQ(engine::CastTo<Talks>(b), dynamic_cast<Talks*>(b)) << i;
                ASSERT_EQ(engine::CastTo<Walks>(b), dynamic_cast<Walks*>(b)) << i;
                ASSERT_EQ(engine::CastTo<Diamond>(b), dynamic_cast<Diamond*>(b)) << i;
                ASSERT_EQ(engine::CastTo<Base>(b), b);
                if (Talks* t = engine::CastTo<Talks>(b)) talkers += t->talks;
            }
        }
    EXPECT_GT(talkers, 0);
    Base* none = nullptr;
    EXPECT_EQ(engine::CastTo<Talks>(none), nullptr);
}

}  // namespace
