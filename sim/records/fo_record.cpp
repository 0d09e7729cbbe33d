/*
 * Decodes a futures or options order, change or cancel record into an OrderRequest. DecodeFoRecord
 * picks the decoder by record size and function code. Each decoder wraps the record in a
 * RecordCheck, runs Head on the fields all of them share, compares each fixed field with what must
 * stand there, and copies the variable fields into the request. The checks are chained, so the
 * first one that fails stops the chain, and its message is the one kept in *error. Prices become
 * millionths through ReadPrice.
 */
#include "sim/records/fo_record.h"

#include "sim/records/record_check.h"
#include "sim/records/record_field.h"

namespace q6sim {
namespace {

// Shared head of every futures/options record.
constexpr Field kFunction{0, 2};
constexpr Field kMarket{2, 1};
constexpr Field kBranch{3, 7};
constexpr Field kAccount{10, 7};
constexpr Field kZeros16{17, 16};
constexpr Field kKind{33, 1};

// Futures order.
namespace future {
constexpr Field kCode{34, 5};
constexpr Field kBlanks6{39, 6};
constexpr Field kSide{45, 1};
constexpr Field kPrice{46, 12};
constexpr Field kPriceType{58, 3};
constexpr Field kQuantity{61, 4};
constexpr Field kBlanks6b{65, 6};
constexpr Field kZeros6{71, 6};
constexpr Field kTimeInForce{77, 3};
constexpr Field kPosition{80, 1};
constexpr Field kSpread{81, 1};
constexpr Field kLeg2Function{82, 2};
constexpr Field kLeg2Kind{84, 1};
constexpr Field kLeg2Code{85, 5};
constexpr Field kLeg2Blanks{90, 6};
constexpr Field kLeg2Side{96, 1};
constexpr Field kLeg2Quantity{97, 4};
constexpr Field kLeg2Block{82, 19};
constexpr Field kN{101, 1};
constexpr Field kF{102, 1};
constexpr Field kLoginDigit{103, 1};
constexpr Field kZeros18{104, 18};
constexpr Field kC{122, 1};
constexpr Field kSource{123, 5};
constexpr Field kTail{128, 66};
}  // namespace future

// Price change, futures or options.
namespace change {
constexpr Field kCode{34, 10};
constexpr Field kBlanks2{44, 2};
constexpr Field kPrice{46, 12};
constexpr Field kBlanks7{58, 7};
constexpr Field kNumber{65, 5};
constexpr Field kBlank{70, 1};
constexpr Field kSequence{71, 6};
constexpr Field kConst1{77, 4};
constexpr Field kConst2{81, 4};
constexpr Field kZeros16b{85, 16};
constexpr Field kPreOrder{101, 1};
constexpr Field kF{102, 1};
constexpr Field kLoginDigit{103, 1};
constexpr Field kZeros12{104, 12};
constexpr Field kConst3{116, 17};
constexpr Field kTail{133, 61};
}  // namespace change

// Options order.
namespace option {
constexpr Field kCode{34, 10};
constexpr Field kCallPut{44, 1};
constexpr Field kSide{45, 1};
constexpr Field kPrice{46, 12};
constexpr Field kPriceType{58, 3};
constexpr Field kQuantity{61, 4};
constexpr Field kConst1{65, 12};
constexpr Field kTimeInForce{77, 3};
constexpr Field kPosition{80, 1};
constexpr Field kCombination{81, 1};
constexpr Field kLegBlock{81, 21};
constexpr Field kLeg2Head{82, 3};
constexpr Field kLeg2Code{85, 10};
constexpr Field kLeg2CallPut{95, 1};
constexpr Field kLeg2Side{96, 1};
constexpr Field kLeg2Quantity{97, 4};
constexpr Field kLeg2End{101, 1};
constexpr Field kF{102, 1};
constexpr Field kLoginDigit{103, 1};
constexpr Field kZeros12{104, 12};
}  // namespace option

// Cancel, futures or options.
namespace cancel {
constexpr Field kHead{0, 3};
constexpr Field kFutureCode{34, 5};
constexpr Field kFutureBlanks{39, 6};
constexpr Field kOptionCode{34, 10};
constexpr Field kOptionCallPut{44, 1};
constexpr Field kZeroFlag{45, 1};
constexpr Field kPrice{46, 12};
constexpr Field kLmt{58, 3};
constexpr Field kQuantity{61, 4};
constexpr Field kNumber{65, 6};
constexpr Field kSequence{71, 6};
constexpr Field kRod{77, 3};
constexpr Field kBlank{80, 1};
constexpr Field kTail{81, 20};
constexpr Field kPreOrder{101, 1};
constexpr Field kF{102, 1};
}  // namespace cancel

// A price of twelve characters: six integer digits and six decimals, or a
// '-', five integer digits and six decimals.
bool ReadPrice(std::string_view field, int64_t* out) {
  // Example: "000123450000" gives 123 and 450000, so 123450000 millionths. "-00012500000" reads
  // "00012" and "500000" and gives -12500000. field must hold at least 12 bytes.
  const bool negative = field[0] == '-';
  auto integer = DigitsValue(field.substr(negative ? 1 : 0, negative ? 5 : 6));
  auto decimals = DigitsValue(field.substr(6, 6));
  if (!integer || !decimals) return false;
  *out = (*integer * 1000000 + *decimals) * (negative ? -1 : 1);
  return true;
}

bool Head(RecordCheck& c, std::string_view r, OrderRequest* out) {
  out->branch = c.Text(kBranch);
  out->account = c.Text(kAccount);
  if (out->branch.find(' ') != std::string::npos || out->account.find(' ') != std::string::npos)
    return c.Fail("branch or account has blanks");
  // Fail returns false, so when the kind is neither letter the last term yields false with its
  // message. The decoders rely on this to treat the kind as F or O afterwards.
  return c.Is(kMarket, "F", "market letter") && c.All(kZeros16, '0', "zero run") &&
         ((kKind.In(r) == "F" || kKind.In(r) == "O") || c.Fail("product kind is neither F nor O"));
}

bool DecodeFutureOrder(std::string_view r, char login, OrderRequest* out, std::string* error) {
  using namespace future;
  RecordCheck c(r, error);
  out->product = Product::kFuture;
  out->action = OrderAction::kNew;
  // The side is read before any check. Only 'B' asks for function "01"; any other byte asks for
  // "02", and whether the side is a known letter is left to the caller.
  out->side = kSide.In(r)[0];
  if (!Head(c, r, out) || !c.Is(kKind, "F", "product kind") ||
      !c.Is(kFunction, out->side == 'B' ? "01" : "02", "function code") || !c.All(kBlanks6, ' ', "blanks") ||
      !c.All(kBlanks6b, ' ', "blanks") || !c.Is(kZeros6, "000000", "zero run") || !c.Is(kN, "N", "constant") ||
      !c.Is(kF, "F", "constant") || !c.Is(kLoginDigit, std::string(1, login), "login flag digit") ||
      !c.All(kZeros18, '0', "zero run") || !c.Is(kC, "C", "constant") || !c.Is(kSource, "Q6API", "source tag") ||
      !c.All(kTail, ' ', "blank tail"))
    return false;
  out->code = c.Text(kCode);
  if (out->code.find(' ') != std::string::npos) return c.Fail("product code has blanks");
  out->price_field = c.Text(kPrice);
  out->price_type = c.Text(kPriceType);
  // Only LMT carries a price. Any other price type must leave all twelve digits at zero, and the
  // price stays 0.
  if (out->price_type == "LMT") {
    if (!ReadPrice(kPrice.In(r), &out->price)) return c.Fail("price '" + out->price_field + "' is not a price");
  } else if (!c.Is(kPrice, "000000000000", "price of a non-limit order")) {
    return false;
  }
  auto quantity = DigitsValue(kQuantity.In(r));
  // A quantity with blanks or of all zeros fails. Four digits fit, so the most it can be is 9999.
  if (!quantity || *quantity == 0) return c.Fail("quantity '" + c.Text(kQuantity) + "' is not a positive number");
  out->quantity = static_cast<int>(*quantity);
  out->time_in_force = c.Text(kTimeInForce);
  out->order_type = c.Text(kPosition);
  out->combination = kSpread.In(r)[0];
  // A blank spread flag means one leg. The 19-byte leg-2 block at offsets 82 to 100 must then be
  // 15 blanks followed by "0000", and that check's result is the decode's result.
  if (out->combination == ' ') return c.Is(kLeg2Block, std::string(15, ' ') + "0000", "leg-2 block of one contract");
  if (out->combination != '2') return c.Fail("spread flag is neither '2' nor blank");
  out->code2 = c.Text(kLeg2Code);
  out->side2 = kLeg2Side.In(r)[0];
  if (!c.Is(kLeg2Function, "01", "leg-2 function") || !c.Is(kLeg2Kind, "F", "leg-2 kind") ||
      !c.All(kLeg2Blanks, ' ', "leg-2 blanks") || !c.Is(kLeg2Quantity, c.Text(kQuantity), "leg-2 quantity"))
    return false;
  // A spread buys one leg and sells the other: leg 1 'B' needs leg 2 'S', and any other leg-1 side
  // needs 'B'.
  if (out->side2 != (out->side == 'B' ? 'S' : 'B')) return c.Fail("leg-2 side is not the opposite of leg 1");
  // The legs must share their first three code characters, so "XYZ12" with "XYZ34" passes, while
  // "XYZ12" with "ABC34" fails.
  if (out->code2.substr(0, 3) != out->code.substr(0, 3)) return c.Fail("spread legs are of different products");
  return true;
}

bool DecodeChange(std::string_view r, char login, OrderRequest* out, std::string* error) {
  using namespace change;
  RecordCheck c(r, error);
  out->action = OrderAction::kChange;
  // The change record carries no side, quantity or price type. Only the code, price, order number
  // and sequence are read from it.
  if (!Head(c, r, out) || !c.All(kBlanks2, ' ', "blanks") || !c.All(kBlanks7, ' ', "blanks") ||
      !c.Is(kBlank, " ", "blank") || !c.Is(kConst1, "   0", "constant") || !c.Is(kConst2, " 000", "constant") ||
      !c.All(kZeros16b, '0', "zero run") || !c.Is(kF, "F", "constant") ||
      !c.Is(kLoginDigit, std::string(1, login), "login flag digit") || !c.All(kZeros12, '0', "zero run") ||
      !c.Is(kConst3, "      C          ", "constant") || !c.All(kTail, ' ', "blank tail"))
    return false;
  // Head has already accepted only 'F' or 'O', so anything other than 'F' here is an option.
  out->product = kKind.In(r) == "F" ? Product::kFuture : Product::kOption;
  // Trailing blanks are cut because the ten-byte field also holds shorter codes. A code of all
  // blanks fails.
  out->code = std::string(TrimRight(kCode.In(r)));
  if (out->code.empty()) return c.Fail("product code is blank");
  out->price_field = c.Text(kPrice);
  // A change has no price type, so its price is always parsed and must be valid.
  if (!ReadPrice(kPrice.In(r), &out->price)) return c.Fail("price '" + out->price_field + "' is not a price");
  out->order_number = c.Text(kNumber);
  out->order_sequence = c.Text(kSequence);
  return true;
}

bool DecodeOptionOrder(std::string_view r, char login, OrderRequest* out, std::string* error) {
  using namespace option;
  RecordCheck c(r, error);
  out->product = Product::kOption;
  out->action = OrderAction::kNew;
  out->side = kSide.In(r)[0];
  // Fail returns false, so when the side is neither letter, the negated call makes this term true
  // and the decode stops with that message.
  if (!Head(c, r, out) || !c.Is(kKind, "O", "product kind") ||
      ((out->side != 'B' && out->side != 'S') && !c.Fail("side is neither B nor S")) ||
      !c.Is(kFunction, out->side == 'B' ? "01" : "02", "function code") ||
      !c.Is(kConst1, "      000000", "constant") || !c.Is(kF, "F", "constant") ||
      !c.Is(kLoginDigit, std::string(1, login), "login flag digit") || !c.All(kZeros12, '0', "zero run"))
    return false;
  out->code = c.Text(kCode);
  // The call/put byte must agree with what CallPutOf derives from the ninth character of the
  // series code.
  if (!c.Is(kCallPut, std::string(1, CallPutOf(out->code)), "call/put letter")) return false;
  out->price_field = c.Text(kPrice);
  out->price_type = c.Text(kPriceType);
  if (out->price_type == "LMT") {
    if (!ReadPrice(kPrice.In(r), &out->price)) return c.Fail("price '" + out->price_field + "' is not a price");
  } else if (out->price_type != "MKT" || !c.Is(kPrice, "000000000000", "price of a market order")) {
    return c.Fail("price type is neither LMT nor MKT");
  }
  auto quantity = DigitsValue(kQuantity.In(r));
  if (!quantity || *quantity == 0) return c.Fail("quantity '" + c.Text(kQuantity) + "' is not a positive number");
  out->quantity = static_cast<int>(*quantity);
  out->time_in_force = c.Text(kTimeInForce);
  out->order_type = c.Text(kPosition);
  out->combination = kCombination.In(r)[0];
  // A '0' combination means one series. It is stored as ' ', the one-leg value of OrderRequest.
  if (out->combination == '0') {
    out->combination = ' ';
    // The 21-byte block starts at the combination byte itself, so offsets 81 to 101 must all be
    // '0'.
    return c.All(kLegBlock, '0', "leg block of one series");
  }
  // Unlike a futures spread, leg 2 of a combination may take either side; it is only checked to be
  // B or S.
  if (out->combination < '1' || out->combination > '5') return c.Fail("combination code is none of 1 to 5");
  out->code2 = c.Text(kLeg2Code);
  out->side2 = kLeg2Side.In(r)[0];
  if (!c.Is(kLeg2Head, "01O", "leg-2 head") ||
      !c.Is(kLeg2CallPut, std::string(1, CallPutOf(out->code2)), "leg-2 call/put letter") ||
      !c.Is(kLeg2Quantity, c.Text(kQuantity), "leg-2 quantity") || !c.Is(kLeg2End, "0", "leg-2 end"))
    return false;
  if (out->side2 != 'B' && out->side2 != 'S') return c.Fail("leg-2 side is neither B nor S");
  return true;
}

bool DecodeCancel(std::string_view r, OrderRequest* out, std::string* error) {
  using namespace cancel;
  RecordCheck c(r, error);
  out->action = OrderAction::kCancel;
  // The three-byte head covers the function code and the market letter together, so a cancel must
  // begin with "04F".
  if (!Head(c, r, out) || !c.Is(kHead, "04F", "function and market") || !c.Is(kZeroFlag, "0", "constant") ||
      !c.All(kPrice, '0', "price of a cancel") || !c.Is(kLmt, "LMT", "constant") ||
      !c.Is(kQuantity, "0000", "quantity of a cancel") || !c.Is(kRod, "ROD", "constant") ||
      !c.Is(kBlank, " ", "blank") || !c.Is(kF, "F", "constant"))
    return false;
  // Head has limited the kind to F or O. Futures codes take five bytes followed by six blanks;
  // options codes take ten bytes followed by the call/put letter.
  if (kKind.In(r) == "F") {
    out->product = Product::kFuture;
    out->code = c.Text(kFutureCode);
    if (!c.All(kFutureBlanks, ' ', "blanks") || !c.All(kTail, '0', "zero run")) return false;
  } else {
    out->product = Product::kOption;
    out->code = c.Text(kOptionCode);
    if (!c.Is(kOptionCallPut, std::string(1, CallPutOf(out->code)), "call/put letter") ||
        !c.Is(kTail, " 0000000000000000000", "constant"))
      return false;
  }
  std::string number = c.Text(kNumber);
  // One trailing blank is allowed: "12345 " becomes "12345", "123456" stays six characters, and
  // "1234 5" fails.
  if (number.size() == 6 && number[5] == ' ') number.pop_back();
  if (number.find(' ') != std::string::npos) return c.Fail("order number '" + c.Text(kNumber) + "' has blanks");
  out->order_number = number;
  out->order_sequence = c.Text(kSequence);
  return true;
}

}  // namespace

// The two 194-byte kinds are told apart by function code. A 116-byte record goes to the options
// decoder whatever its function, and that decoder's check then ties the function to the side.
std::optional<OrderRequest> DecodeFoRecord(std::string_view record, char login_digit, std::string* error) {
  OrderRequest out;
  bool ok = false;
  const std::string_view function = record.substr(0, 2);
  if (record.size() == kFutureRecordSize && (function == "01" || function == "02"))
    ok = DecodeFutureOrder(record, login_digit, &out, error);
  else if (record.size() == kFutureRecordSize && function == "05")
    ok = DecodeChange(record, login_digit, &out, error);
  else if (record.size() == kOptionRecordSize)
    ok = DecodeOptionOrder(record, login_digit, &out, error);
  else if (record.size() == kFoCancelRecordSize && function == "04")
    ok = DecodeCancel(record, &out, error);
  else
    *error = "a " + std::to_string(record.size()) + "-byte record with function code '" + std::string(function) +
             "' is no futures or options record";
  // The decoders fill out as they go, so a failed decode is dropped whole instead of returning a
  // partial request.
  if (!ok) return std::nullopt;
  out.function = std::string(function);
  return out;
}

}  // namespace q6sim
