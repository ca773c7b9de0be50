'''A fake GeoClue service for the location tests, as a python-dbusmock template.

Parameters: "refuse" (the agent says no to every client), "fix" ([latitude, longitude] given
as soon as a client starts; none: the service never finds one). The mock method SetFix(dd)
moves the fix of a started client.
'''

import dbus

from dbusmock import MOCK_IFACE, mockobject

SYSTEM_BUS = True
BUS_NAME = 'org.freedesktop.GeoClue2'
MAIN_OBJ = '/org/freedesktop/GeoClue2/Manager'
MAIN_IFACE = 'org.freedesktop.GeoClue2.Manager'
CLIENT_OBJ = '/org/freedesktop/GeoClue2/Client/1'
CLIENT_IFACE = 'org.freedesktop.GeoClue2.Client'
LOCATION_IFACE = 'org.freedesktop.GeoClue2.Location'

state = {'refuse': False, 'fix': None, 'fixes': 0}


def publish(latitude, longitude):
    client = mockobject.objects[CLIENT_OBJ]
    if not client.props[CLIENT_IFACE]['Active']:
        return
    state['fixes'] += 1
    path = f'/org/freedesktop/GeoClue2/Location/{state["fixes"]}'
    client.AddObject(path, LOCATION_IFACE, {
        'Latitude': dbus.Double(latitude),
        'Longitude': dbus.Double(longitude),
        'Accuracy': dbus.Double(10.0),
    }, [])
    old = client.props[CLIENT_IFACE]['Location']
    client.props[CLIENT_IFACE]['Location'] = dbus.ObjectPath(path)
    client.EmitSignal(CLIENT_IFACE, 'LocationUpdated', 'oo', [old, dbus.ObjectPath(path)])


def start(client):
    if client.props[CLIENT_IFACE]['DesktopId'] == '':
        raise dbus.exceptions.DBusException('DesktopId not set',
                                            name='org.freedesktop.DBus.Error.AccessDenied')
    if state['refuse']:
        raise dbus.exceptions.DBusException("'paseo' disallowed, no agent for UID",
                                            name='org.freedesktop.DBus.Error.AccessDenied')
    client.props[CLIENT_IFACE]['Active'] = True
    if state['fix'] is not None:
        publish(*state['fix'])


def stop(client):
    client.props[CLIENT_IFACE]['Active'] = False


def load(mock, parameters):
    state['refuse'] = bool(parameters.get('refuse', False))
    state['fix'] = parameters.get('fix')
    mock.AddMethod(MAIN_IFACE, 'GetClient', '', 'o', f'ret = dbus.ObjectPath("{CLIENT_OBJ}")')
    mock.AddObject(CLIENT_OBJ, CLIENT_IFACE, {
        'DesktopId': '',
        'DistanceThreshold': dbus.UInt32(0),
        'RequestedAccuracyLevel': dbus.UInt32(0),
        'Location': dbus.ObjectPath('/'),
        'Active': False,
    }, [])
    client = mockobject.objects[CLIENT_OBJ]
    client.AddMethod(CLIENT_IFACE, 'Start', '', '', start)
    client.AddMethod(CLIENT_IFACE, 'Stop', '', '', stop)


@dbus.service.method(MOCK_IFACE, in_signature='dd', out_signature='')
def SetFix(_self, latitude, longitude):
    '''Moves the fix of a started client.'''
    publish(latitude, longitude)
