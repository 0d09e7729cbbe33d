/*
 * Classifies two option legs: Relate reduces them to six same-or-not flags, CombinationCode
 * returns the code of the first kRules entry those flags satisfy, and CombinationRefusal spells
 * the same flags out as text when none does. Both read code characters 0 to 9 directly, so each
 * code must be at least 10 characters.
 */
#include "orders/option_combination.h"

#include <array>

#include "orders/option_series.h"
#include "q6/texts.h"

namespace q6::orders {
namespace {

struct Relation {
  bool same_product;
  bool family;  // both codes are members of the product family
  bool same_side;
  bool same_settlement;
  bool same_strike;
  bool same_kind;
};

// The product family: "TX" followed by '1', '2', '4', '5' or 'O'.
bool InFamily(std::string_view code) {
  return code[0] == 'T' && code[1] == 'X' && std::string_view("1245O").find(code[2]) != std::string_view::npos;
}

// A call letter and a put letter of one month lie 12 apart, such as 'C' and 'O', so they count as
// the same month.
bool SameMonth(char a, char b) { return a == b || a - b == 12 || b - a == 12; }

// same_kind is false when either month letter falls outside 'A'-'X'; same_strike compares
// characters 3-7.
Relation Relate(const OptionLeg& a, const OptionLeg& b) {
  std::optional<char> kind_a = SeriesCallOrPut(a.code);
  std::optional<char> kind_b = SeriesCallOrPut(b.code);
  return {
      a.code.substr(0, 3) == b.code.substr(0, 3),
      InFamily(a.code) && InFamily(b.code),
      a.side == b.side,
      a.code[9] == b.code[9] && SameMonth(a.code[kMonthLetterAt], b.code[kMonthLetterAt]),
      a.code.substr(3, 5) == b.code.substr(3, 5),
      kind_a && kind_b && *kind_a == *kind_b,
  };
}

enum class Need { kAny, kSame, kOther };

struct Rule {
  Need product, family, side, settlement, strike, kind;
  char code;
};

constexpr Need S = Need::kSame, O = Need::kOther, A = Need::kAny;

// Tried in this order; the first that holds gives the code.
constexpr std::array<Rule, 6> kRules{{
    // product family side  settlement strike kind
    {S, A, O, S, O, S, '1'},
    {S, A, O, O, S, S, '2'},
    {A, S, O, A, S, S, '2'},
    {S, A, S, S, S, O, '3'},
    {S, A, S, S, O, O, '4'},
    {S, A, O, S, S, O, '5'},
}};

// kAny always holds; kSame needs the flag true, kOther needs it false. Same product, opposite
// sides, same settlement, different strikes and same kind satisfy the first rule and give '1'.
bool Holds(Need need, bool same) { return need == Need::kAny || (need == Need::kSame) == same; }

bool Holds(const Rule& r, const Relation& x) {
  return Holds(r.product, x.same_product) && Holds(r.family, x.family) && Holds(r.side, x.same_side) &&
         Holds(r.settlement, x.same_settlement) && Holds(r.strike, x.same_strike) && Holds(r.kind, x.same_kind);
}

}  // namespace

std::optional<char> CombinationCode(const OptionLeg& leg1, const OptionLeg& leg2) {
  Relation relation = Relate(leg1, leg2);
  for (const Rule& rule : kRules) {
    if (Holds(rule, relation)) return rule.code;
  }
  return std::nullopt;
}

// The product part looks only at the family flag and the third character: family legs with equal
// third characters get the same-product text, other family pairs the week/month text, and any pair
// outside the family the other-product text.
std::string CombinationRefusal(const OptionLeg& leg1, const OptionLeg& leg2) {
  Relation x = Relate(leg1, leg2);
  std::string out = text::kOrderComboNone;
  out += x.same_side ? text::kOrderComboSameSide : text::kOrderComboOtherSide;
  out += x.same_settlement ? text::kOrderComboSameSettlement : text::kOrderComboOtherSettlement;
  out += x.same_kind ? text::kOrderComboSameKind : text::kOrderComboOtherKind;
  out += x.same_strike ? text::kOrderComboSameStrike : text::kOrderComboOtherStrike;
  if (x.family) {
    out += leg1.code[2] == leg2.code[2] ? text::kOrderComboSameProduct : text::kOrderComboWeekMonth;
  } else {
    out += text::kOrderComboOtherProduct;
  }
  return out;
}

}  // namespace q6::orders
