#include "platform/SmbDnsLookup.h"

#include <arpa/nameser.h>
#include <netinet/in.h>
#include <resolv.h>

#include <algorithm>
#include <array>

namespace qel::platform {

std::vector<TDnsServiceRecord> LookupDnsServiceRecords(std::string_view name) {
  std::vector<TDnsServiceRecord> records;
  struct __res_state state {};
  if (res_ninit(&state) != 0) return records;
  std::array<unsigned char, NS_PACKETSZ * 4> answer{};
  const std::string query(name);
  const int length = res_nquery(&state, query.c_str(), ns_c_in, ns_t_srv, answer.data(), static_cast<int>(answer.size()));
  if (length > 0) {
    ns_msg message{};
    if (ns_initparse(answer.data(), length, &message) == 0) {
      const int count = ns_msg_count(message, ns_s_an);
      for (int index = 0; index < count; ++index) {
        ns_rr record{};
        if (ns_parserr(&message, ns_s_an, index, &record) != 0 || ns_rr_type(record) != ns_t_srv) continue;
        // Priority, weight and port, 16 bits each, then the compressed target name.
        if (ns_rr_rdlen(record) < 7) continue;
        const unsigned char* data = ns_rr_rdata(record);
        TDnsServiceRecord service;
        service.Priority = ns_get16(data);
        service.Weight = ns_get16(data + 2);
        service.Port = ns_get16(data + 4);
        std::array<char, NS_MAXDNAME> target{};
        if (ns_name_uncompress(ns_msg_base(message), ns_msg_end(message), data + 6, target.data(), target.size()) < 0)
          continue;
        service.Target = target.data();
        if (service.Target.ends_with('.')) service.Target.pop_back();
        records.push_back(std::move(service));
      }
    }
  }
  res_nclose(&state);
  std::stable_sort(records.begin(), records.end(), [](const TDnsServiceRecord& left, const TDnsServiceRecord& right) {
    return left.Priority != right.Priority ? left.Priority < right.Priority : left.Weight > right.Weight;
  });
  return records;
}

}  // namespace qel::platform
