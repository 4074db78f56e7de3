#pragma once
// The list edits of the play list and the animation list, written once over the record types of
// every edition: a list is a record with a `Count` and a fixed array of entries (`Items`) or of
// animation records (`Records`, one spare place past the usable ones). Only the entry types and
// their sizes differ between the editions.

#include "project/projectRecords.h"

#include <algorithm>
#include <bitset>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace glimora {

// An animation list's defaults: count 0, record 0 looping once at speed 4, unselected and
// unnamed (grey mode off where the edition has it), copied whole to records 1..99 (the spare one
// untouched), and the parking settings. Bytes past a name's length stay as they were.
template <typename AnimationList>
void InitAnimationRecords(AnimationList& a) {
    a.Count = 0;
    auto& r = a.Records[0];
    r.Loop = 1;
    r.Speed = 4;
    if constexpr (requires { r.Gray; }) r.Gray = 0;
    r.Select = 0;
    r.FileName.clear();
    for (int i = 1; i < kMaxAnimations; ++i) a.Records[i] = r;

    a.ParkingDirection = 0;
    a.Parking.Loop = 1;
    a.Parking.Speed = 4;
    a.Parking.Select = 0;
    a.Parking.FileName.clear();
    a.LeftArrowName.clear();
}

// This clang-format cannot lay out concepts.
// clang-format off
// A play list: a count and exactly kMaxPlayItems entries.
template <typename List>
concept PlayListType = requires(List& l) {
    { l.Count } -> std::same_as<int32_t&>;
    requires std::extent_v<decltype(List::Items)> == kMaxPlayItems;
};

// An animation list: a count, kMaxAnimations records with a Select flag and one spare record.
template <typename List>
concept AnimationListType = requires(List& l) {
    { l.Count } -> std::same_as<int32_t&>;
    l.Records[0].Select;
    requires std::extent_v<decltype(List::Records)> == kMaxAnimations + 1;
};
// clang-format on

// Entry `i` of one of a project's fixed arrays; an index outside it throws std::out_of_range, so
// no accessor of either edition's records reads past an array.
template <typename T, size_t N>
T& RecordAt(T (&array)[N], int i) {
    if (i < 0 || size_t(i) >= N) throw std::out_of_range("Project record index out of range");
    return array[i];
}

// Removes record `index` (0-based): records index+1..100 move down one place each, so the spare
// record 100 also stands in place 99; then the count drops by one unless it is 0. An index past
// the usable places only drops the count; a negative one changes nothing.
template <AnimationListType List>
void DeleteAnimation(List& list, int index) {
    if (index < 0) return;
    if (index < kMaxAnimations)
        std::copy(list.Records + index + 1, list.Records + kMaxAnimations + 1, list.Records + index);
    if (list.Count > 0) --list.Count;
}

// Removes entry `index` (0-based): entries index+1..99 move down one place each and the freed
// place 99 becomes zero bytes, so nothing of a removed entry lingers past the count; then the
// count drops by one unless it is 0. An index past the places only drops the count; a negative
// one changes nothing.
template <PlayListType List>
void DeletePlayItem(List& list, int index) {
    if (index < 0) return;
    if (index < kMaxPlayItems) {
        std::copy(list.Items + index + 1, list.Items + kMaxPlayItems, list.Items + index);
        list.Items[kMaxPlayItems - 1] = {};
    }
    if (list.Count > 0) --list.Count;
}

// Exchanges entries a and b whole; an index outside the places changes nothing.
template <PlayListType List>
void SwapPlayItems(List& list, int a, int b) {
    if (a < 0 || a >= kMaxPlayItems || b < 0 || b >= kMaxPlayItems) return;
    std::swap(list.Items[a], list.Items[b]);
}

// Count 0; the entries stay as they are.
template <PlayListType List>
void ClearPlayList(List& list) {
    list.Count = 0;
}

// Unselects the usable animation records; the spare keeps its flag.
template <AnimationListType List>
void ClearAnimationSelection(List& list) {
    for (int i = 0; i < kMaxAnimations; ++i) list.Records[i].Select = 0;
}

// The sanitising step of a loaded play list: the count is brought to 0..100, then the entries in
// use whose code lies outside 0..MaxCode, or that `isValid` refuses, or whose code an earlier
// entry already holds, are dropped and the later ones move up.
template <int MaxCode, PlayListType List, typename Valid>
void KeepValidPlayItems(List& list, Valid isValid) {
    list.Count = std::clamp<int32_t>(list.Count, 0, kMaxPlayItems);
    std::bitset<MaxCode + 1> seen;
    int kept = 0;
    for (int i = 0; i < list.Count; ++i) {
        const int32_t code = list.Items[i].Code;
        if (code < 0 || code > MaxCode || !isValid(code) || seen.test(size_t(code))) continue;
        seen.set(size_t(code));
        if (kept != i) list.Items[kept] = list.Items[i];
        ++kept;
    }
    list.Count = kept;
}

// The "in the play list" flags are what the boxes show; the play list is what plays and is sent.
// After a load the animation and text flags follow the list.
template <PlayListType List, AnimationListType Animations, typename Texts>
void MatchSelectFlagsToPlayList(const List& list, Animations& animations, Texts& texts) {
    std::bitset<kLastTextCode + 1> listed;
    for (int i = 0; i < list.Count; ++i)
        if (list.Items[i].Code >= 0 && list.Items[i].Code <= kLastTextCode) listed.set(size_t(list.Items[i].Code));
    for (int i = 0; i < kMaxAnimations; ++i) animations.Records[i].Select = listed.test(size_t(i)) ? 1 : 0;
    for (int t = 0; t < kTextItems; ++t) texts[t].Select = listed.test(size_t(kFirstTextCode + t)) ? 1 : 0;
}

}  // namespace glimora
