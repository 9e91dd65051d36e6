#pragma once
// The data folder's durable copy in the browser: the page keeps the folder in memory and this
// stores what changed in it to IndexedDB, every change of one flush in one transaction, so that
// a reload or a killed tab finds each file whole, as of the last flush that completed.
#include <functional>
#include <string>

namespace engine::web {

// Stores the data folder's changes. done runs once the transaction has committed (empty error)
// or has failed (the browser's reason, e.g. a full quota), never from inside this call. A flush
// asked for while another runs waits for it and then covers everything written until then.
void FlushStorage(std::function<void(const std::string& error)> done = {});

}  // namespace engine::web
