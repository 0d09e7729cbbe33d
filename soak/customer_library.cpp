/*
 * Loads a copy of the customer's library into the given folder and binds its C exports by name
 * into Exports. Take turns a returned result into a string and frees it with the library's own
 * free function, so Load must succeed before Take or any export is called. A symbol that is not
 * found leaves its pointer null.
 */
#include "soak/customer_library.h"

#include <filesystem>

#include "platform/module.h"

namespace q6soak {

std::string Exports::Take(q6_result r) const {
  // A null result gives an empty string, and free_result is not called.
  if (!r) return "";
  // The length comes from result_length, so zero bytes inside the result are kept.
  std::string text(reinterpret_cast<const char*>(r), result_length(r));
  free_result(r);
  return text;
}

bool CustomerLibrary::Load(const std::string& library_file, const std::string& folder, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path copy = fs::path(folder) / fs::path(library_file).filename();
  std::error_code ec;
  // overwrite_existing lets a folder reused from an earlier run take the new copy.
  fs::copy_file(library_file, copy, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    *error = "cannot copy " + library_file + ": " + ec.message();
    return false;
  }
  void* library = q6::platform::LoadLibraryFile(copy.string());
  if (!library) {
    *error = "cannot load " + copy.string();
    return false;
  }
  bool missing = false;
  // Every export is looked up before Load fails, so error names all the missing ones; each cast
  // uses the slot's own pointer type.
  auto find = [&](auto& slot, const char* name) {
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(q6::platform::FindSymbol(library, name));
    if (!slot) {
      *error += std::string(error->empty() ? "missing exports:" : "") + " " + name;
      missing = true;
    }
  };
  find(exports_.result_length, "q6_result_length");
  find(exports_.free_result, "q6_free_result");
  find(exports_.close_event, "q6_close_event");
  find(exports_.init, "init_q6");
  find(exports_.log_out, "log_out");
  find(exports_.add_acc_ca, "add_acc_ca");
  find(exports_.stock_order2, "stock_order2");
  find(exports_.get_response, "get_response");
  find(exports_.get_response_evt, "get_response_evt");
  find(exports_.fifo_response, "fifo_response");
  return !missing;
}

}  // namespace q6soak
