#pragma once

namespace quorvane {

// The status of any loaded list or record.
enum class LoadingStatus { initial, loading, loaded, error };

} // namespace quorvane
