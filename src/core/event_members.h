// An event class holds nothing but its event names as public static strings. Each also lists
// them explicitly, in declaration order, as (member name, value) pairs: RegistEvent subscribes a
// handler to exactly that list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"

struct EventMember {
  std::string_view member;
  const std::string& value;
};
using EventMemberList = std::vector<EventMember>;

#define BM_EVENT_MEMBER_ENTRY(member) EventMember{#member, member}
#define BM_EVENT_MEMBERS(...)                                                      \
  static const EventMemberList& Members() {                                        \
    static const EventMemberList list{BM_FOR_EACH(BM_EVENT_MEMBER_ENTRY, __VA_ARGS__)}; \
    return list;                                                                   \
  }
