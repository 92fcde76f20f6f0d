// Attribute values given in declarations: which value record each declared
// variable receives, inspected in the records themselves.
#include <cstring>
#include <string>

#include "symbols/decl_fixture.h"
#include "symbols/attrib.h"

namespace {

const symbols::AttrValue* attr(const char* variable, const char* attribute) {
    cells::Cell* c = var(variable);
    if (!c) return nullptr;
    const symbols::AttrValue* a = symbols::find_attrib(c->attrs, attribute);
    EXPECT_NE(a, nullptr) << variable << " " << attribute;
    return a;
}

}  // namespace

TEST_F(StoreTest, DeclarationsGiveEachVariableItsAttributeValues) {
    load("ff_attrib pol high low;\n"
         "ff_attrib flag;\n"
         "node_attrib w %v;\n"
         "input_attrib pin %n;\n"
         "output_attrib note %s;\n"
         "anyout_attrib k %n;\n"
         "inp i0, i1;\n"
         "group g = [i1, i0];\n"
         "ff (pol = low) q1;\n"
         "ff (pol = mid, flag) q2;\n"
         "ff (flag)(pol) q3, q5;\n"
         "node (w = g) na, nb, nc;\n"
         "node (w = i0) nd;\n"
         "node (w = g) arr[3];\n"
         "inp (pin = 3 + 4) p;\n"
         "out (note = \"hi there\", k = 12) o;\n"
         "ff (k = 5) q4;\n"
         "end;\n");
    parse_declarations();
    EXPECT_EQ(diagnostics(), "*** file:  design.src \n"
                             " ** error ** line:  10  col:  11   illegal type or value for attribute pol\n");

    // Enumerated: the index of the value; a value not among them, or no
    // value at all, is index 0.
    EXPECT_EQ(attr("q1", "pol")->value, 1);
    EXPECT_EQ(attr("q2", "pol")->value, 0);
    EXPECT_EQ(attr("q2", "flag")->value, 0);
    EXPECT_EQ(attr("q3", "pol")->value, 0);
    // Every variable of one declaration shares the list of a plain list.
    EXPECT_EQ(var("q5")->attrs, var("q3")->attrs);
    EXPECT_EQ(symbols::find_attrib(var("q3")->attrs, "k"), nullptr);

    // %v bound to a group: one element per declared variable, the last one
    // staying in use; array elements count one each.
    cells::Cell* i0 = var("i0");
    cells::Cell* i1 = var("i1");
    EXPECT_EQ(attr("na", "w")->ref, i1);
    EXPECT_EQ(attr("nb", "w")->ref, i0);
    EXPECT_EQ(attr("nc", "w")->ref, i0);
    EXPECT_EQ(attr("nd", "w")->ref, i0);
    EXPECT_EQ(attr("arr[0]", "w")->ref, i1);
    EXPECT_EQ(attr("arr[1]", "w")->ref, i0);
    EXPECT_EQ(attr("arr[2]", "w")->ref, i0);
    // A node's function cell carries the node's list.
    EXPECT_EQ(var("na")->part->attrs, var("na")->attrs);
    EXPECT_EQ(var("arr[1]")->part->attrs, var("arr[1]")->attrs);

    // %n: a constant expression; %s: the text.
    EXPECT_EQ(attr("p", "pin")->value, 7);
    EXPECT_STREQ(static_cast<const char*>(attr("o", "note")->ref), "hi there");
    // anyout_attrib defines the attribute for outputs and flip-flops alike.
    EXPECT_EQ(attr("o", "k")->value, 12);
    EXPECT_EQ(attr("q4", "k")->value, 5);
    EXPECT_EQ(var("q4")->part->attrs, var("q4")->attrs);
}
