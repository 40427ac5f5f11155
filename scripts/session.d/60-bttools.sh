# The Bluetooth RF test tools, against the fake controller of the simulated
# device (the seqpacket HCI back end).
bt="$build/tools/bt"
mkdir -p /tmp/btfake
"$bt/btfakehci" /tmp/btfake >/dev/null &
fakehci=$!
wait_for 5 test -S /tmp/btfake/hci0
echo "--- btbench get_fwv and btdutmode -i hci0 on the fake Bluetooth controller"
KAVLON_HCI=seqpacket:/tmp/btfake "$bt/btbench" get_fwv
KAVLON_HCI=seqpacket:/tmp/btfake "$bt/btdutmode" -i hci0 2>/dev/null
kill "$fakehci"
wait "$fakehci" 2>/dev/null
