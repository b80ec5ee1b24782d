/*
 * Stores and reloads one side's orders, stamping the side on each before its Serialize call.
 * WriteOrderList writes no count; ReadOrderList takes it as a parameter.
 */
#include "genome/OrderListArchive.h"

#include <algorithm>

#include "platform/Archive.h"

using platform::Archive;

void WriteOrderList(Archive& archive, GPArray<GPOrder>& orders, std::int32_t side) {
  for (GPOrder& order : orders) {
    order.side = side;
    order.Serialize(archive);
  }
}

std::int32_t ReadOrderCount(Archive& archive) { return archive.ReadCount(kMinOrderRecordBytes); }

void ReadOrderList(Archive& archive, GPArray<GPOrder>& orders, std::int32_t count, std::int32_t side) {
  archive.RequireItems(count, kMinOrderRecordBytes);
  const std::int32_t room = std::max(count, 16);
  orders.Allocate(room);
  if (orders.capacity < room)
    archive.Fail(platform::ArchiveException::Cause::BadData, "out of memory for an order list");
  // Set after the capacity check, as the loop below walks count entries of this storage.
  orders.count = count;
  for (GPOrder& order : orders) {
    order.side = side;
    order.Serialize(archive);
  }
}
