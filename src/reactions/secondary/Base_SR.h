#pragma once
// The secondary-reaction curves of thick targets: for each tracked nucleus, the factor by which reactions
// of the fragments inside the target change its yield, as a curve over target thickness. The transport
// multiplies a fragment's production in the target by the factor at the current thickness; the
// charge-state sum takes a nucleus without a primary cross section as produced when its factor is above
// 1e-30. The curves are filled by the thick-target calculation; while a store holds no curve every factor
// is 1.

namespace zefo {

class Celement;

class Base_SR {
public:
    // shrinkCheck: a target made much thinner than the curves were computed for invalidates them (the
    // store of the one-nucleus command and the secondary-reaction dialog); the plots' store has it off.
    explicit Base_SR(int shrinkCheck) : m_shrinkCheck(shrinkCheck) {}
    virtual ~Base_SR() = default;
    Base_SR(const Base_SR&) = delete;
    Base_SR& operator=(const Base_SR&) = delete;

    // The nucleus's factor at the target block's current thickness, at least 1; 1 for a nucleus without a
    // curve. check: the store is first validated against the current settings.
    virtual double FactorAtTargetThickness(const Celement& nucleus, bool check);

    int GetShrinkCheck() const { return m_shrinkCheck; }

private:
    int m_shrinkCheck = 1;
};

} // namespace zefo
