# The hardware request service. The simulated device has no radio: it runs
# without one. Asked for its status and a volume, it answers in
# /tmp/system/status and sets the record's volume.
echo "--- rigkeeper: hardware requests in /tmp/system"
"$build/services/rigkeeper/rigkeeper" >"$sim/rigkeeper.log" 2>&1 &
keep_running $!
wait_for 5 test -d /tmp/system
: >/tmp/system/get_status
wait_for 5 test -e /tmp/system/status
echo "status answer:"
cat /tmp/system/status
echo
echo 12 >/tmp/system/set_volume
wait_for 5 test ! -e /tmp/system/set_volume
echo "after a set_volume request of 12: $("$build/settings/statora" vol 2>/dev/null)"
